// Turns the bytes a terminal sends into key presses. A cursor or function key
// arrives as an escape sequence; it is taken whole as one non-character key,
// so that none of its bytes can ever be read as a letter (a stray 'D' from
// a left-arrow would delete a file).
#pragma once

#include <cstddef>
#include <string_view>

enum class key_kind {
    character,     // a plain byte; `code` holds it
    other,         // a cursor, function or Alt key, a lone ESC, or a NUL
    end_of_input,  // the keyboard is gone: end of file, hang-up, read error
};

struct key {
    key_kind kind;
    unsigned char code;
};

struct decoded_key {
    bool complete;       // false: the bytes may be the start of a longer key
    std::size_t length;  // bytes taken by the key when complete
    key value;
};

// Decodes the first key at the front of `bytes` (not empty). When
// `more_may_follow` is false (no further byte came in time, or input
// ended) an unfinished sequence is taken as it stands, as one other key.
decoded_key decode_key(std::string_view bytes, bool more_may_follow);
