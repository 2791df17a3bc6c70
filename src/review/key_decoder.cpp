// Key decoding: plain bytes, UTF-8 characters, ESC sequences read through
// their final byte.
#include "review/key_decoder.h"

namespace {

constexpr unsigned char escape_byte = 0x1B;

bool is_parameter_or_intermediate(unsigned char byte) { return byte >= 0x20 && byte <= 0x3F; }

decoded_key other_key(std::size_t length) { return {true, length, {key_kind::other, 0}}; }
decoded_key unfinished(std::string_view bytes, bool more_may_follow) {
    if (more_may_follow) return {false, 0, {key_kind::other, 0}};
    return other_key(bytes.size());
}

// ESC [ parameters intermediates final, the final byte being 0x40 to 0x7E.
// Any other byte that cannot stand inside a sequence ends it too and is
// dropped with it, except ESC, which starts the next key.
decoded_key decode_control_sequence(std::string_view bytes, bool more_may_follow) {
    std::size_t start = 2;
    // The Linux console sends F1 to F5 as ESC [ [ A to ESC [ [ E.
    if (bytes.size() > 2 && bytes[2] == '[') start = 3;
    for (std::size_t i = start; i < bytes.size(); ++i) {
        auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte == escape_byte) return other_key(i);
        if (!is_parameter_or_intermediate(byte)) return other_key(i + 1);
    }
    return unfinished(bytes, more_may_follow);
}

decoded_key decode_escape(std::string_view bytes, bool more_may_follow) {
    if (bytes.size() < 2) return unfinished(bytes, more_may_follow);
    auto second = static_cast<unsigned char>(bytes[1]);
    if (second == '[') return decode_control_sequence(bytes, more_may_follow);
    if (second == 'O') {  // SS3: one more byte names the key
        if (bytes.size() < 3) return unfinished(bytes, more_may_follow);
        return other_key(bytes[2] == static_cast<char>(escape_byte) ? 2 : 3);
    }
    if (second == escape_byte) return other_key(1);  // ESC pressed twice
    return other_key(2);  // Alt and a key
}

std::size_t utf8_sequence_length(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 1;
}

// A multi-byte UTF-8 character is one key; it is never a letter.
decoded_key decode_utf8(std::string_view bytes, bool more_may_follow) {
    std::size_t expected = utf8_sequence_length(static_cast<unsigned char>(bytes[0]));
    for (std::size_t i = 1; i < expected; ++i) {
        if (i == bytes.size()) return unfinished(bytes, more_may_follow);
        if ((static_cast<unsigned char>(bytes[i]) & 0xC0) != 0x80) return other_key(i);
    }
    return other_key(expected);
}

}  // namespace

decoded_key decode_key(std::string_view bytes, bool more_may_follow) {
    auto first = static_cast<unsigned char>(bytes[0]);
    if (first == escape_byte) return decode_escape(bytes, more_may_follow);
    if (first == 0x00) return other_key(1);
    if (first >= 0x80) return decode_utf8(bytes, more_may_follow);
    return {true, 1, {key_kind::character, first}};
}
