// UTF-8 as the program reads and counts it: the strict ranges of a valid
// character (no overlong form, no surrogate, nothing above U+10FFFF), and
// the columns text takes on a terminal, one per character.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// True for a byte that continues a UTF-8 character (10xxxxxx).
constexpr bool is_utf8_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }
constexpr bool is_utf8_continuation(char byte) {
    return is_utf8_continuation(static_cast<unsigned char>(byte));
}

// The continuation bytes that follow `lead` in a valid character (1 to 3);
// 0 for a byte that cannot begin a multi-byte character (ASCII, a
// continuation byte, C0, C1, F5 to FF).
constexpr std::uint8_t utf8_continuations_after(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 1;
    if (lead >= 0xE0 && lead <= 0xEF) return 2;
    if (lead >= 0xF0 && lead <= 0xF4) return 3;
    return 0;
}

// Whether `byte` can stand at `position` (0: right after the lead) in a
// valid character that `lead` begins: after E0, ED, F0 and F4 the first
// continuation byte has a narrower range, which leaves out the overlong
// forms, the surrogates and the code points past U+10FFFF.
constexpr bool continues_utf8(unsigned char lead, std::size_t position, unsigned char byte) {
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (position == 0) {
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    }
    return byte >= low && byte <= high;
}

// The length of the valid multi-byte character at `at` in `bytes` (2 to 4);
// 0 when none starts there (an ASCII byte, a byte that leads nothing, or a
// character cut short or broken by the strict ranges).
std::size_t utf8_character_length(std::string_view bytes, std::size_t at);

// The columns UTF-8 text takes on a terminal: one per character, as
// display_text makes every character; a byte that continues one adds none.
std::size_t utf8_columns(std::string_view utf8);

// Where a run of UTF-8 text that starts at `from` ends: at the next line end,
// at the end of `text`, or after `columns` characters (one column each),
// with the continuation bytes of the last one.
struct text_run {
    std::size_t end;
    int columns;  // the characters the run holds
};
text_run next_text_run(std::string_view text, std::size_t from, int columns);

// Appends the UTF-8 form of code point `c` (below 0x110000).
void append_utf8(std::string& out, char32_t c);
