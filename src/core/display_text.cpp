// Safe display of untrusted bytes, with code page 437 for the upper half.
#include "core/display_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/code_page_437.h"

std::size_t utf8_columns(std::string_view utf8) {
    std::size_t continuations = 0;
    std::size_t i = 0;
    // Eight bytes at a time: a continuation byte has bit 7 set and bit 6
    // clear, and the shift puts each byte's bit 6 under its own bit 7.
    for (; i + 8 <= utf8.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, utf8.data() + i, sizeof word);
        std::uint64_t marks = (word & ~(word << 1) & 0x8080808080808080u) >> 7;
        // The eight bytes' marks (0 or 1 each) summed into the top byte.
        continuations += static_cast<std::size_t>((marks * 0x0101010101010101u) >> 56);
    }
    for (; i < utf8.size(); ++i) continuations += is_utf8_continuation(utf8[i]) ? 1 : 0;
    return utf8.size() - continuations;
}

text_run next_text_run(std::string_view text, std::size_t from, int columns) {
    std::size_t line_end = std::min(text.find('\n', from), text.size());
    std::string_view line = text.substr(from, line_end - from);
    // The first byte starts a character whatever it is.
    std::size_t characters = utf8_columns(line) + (!line.empty() && is_utf8_continuation(line[0]) ? 1 : 0);
    if (characters <= static_cast<std::size_t>(std::max(columns, 0))) {
        return {line_end, static_cast<int>(characters)};
    }
    text_run run{from, 0};
    while (run.end < line_end && run.columns < columns) {
        ++run.end;
        ++run.columns;
        while (run.end < line_end && is_utf8_continuation(text[run.end])) ++run.end;
    }
    return run;
}

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

namespace {

void append_display_byte(std::string& out, unsigned char byte, text_charset charset) {
    if (byte < 0x20 || byte == 0x7F) {
        out += '?';
    } else if (byte < 0x80) {
        out += static_cast<char>(byte);
    } else if (charset == text_charset::utf8) {
        append_utf8(out, cp437_character(byte));
    } else {
        out += '?';
    }
}

// The length of the valid UTF-8 character at `at` in `bytes` (2 to 4),
// by the strict ranges: no overlong form, no surrogate, nothing above
// U+10FFFF. 0 when there is none there.
std::size_t utf8_character_length(std::string_view bytes, std::size_t at) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    unsigned char lead = byte(at);
    std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                         : lead >= 0xE0 && lead <= 0xEF ? 3
                         : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                        : 0;
    if (length == 0 || at + length > bytes.size()) return 0;
    unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    if (byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
    }
    return length;
}

}  // namespace

std::string display_argument(std::string_view bytes, text_charset charset) {
    if (charset != text_charset::utf8) return display_text(bytes, charset);
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        std::size_t length = utf8_character_length(bytes, at);
        // C2 80 to C2 9F: the C1 controls.
        bool c1_control = length == 2 && static_cast<unsigned char>(bytes[at]) == 0xC2 &&
                          static_cast<unsigned char>(bytes[at + 1]) <= 0x9F;
        if (length == 0 || c1_control) {
            unsigned char single = static_cast<unsigned char>(bytes[at]);
            out += single >= 0x20 && single < 0x7F ? static_cast<char>(single) : '?';
            at += length == 0 ? 1 : length;
        } else {
            out.append(bytes.substr(at, length));
            at += length;
        }
    }
    return out;
}

std::string display_text(std::string_view bytes, text_charset charset) {
    std::string out;
    out.reserve(bytes.size());
    for (unsigned char byte : bytes) append_display_byte(out, byte, charset);
    return out;
}

bool is_printable_ascii(std::string_view bytes) {
    for (unsigned char byte : bytes) {
        if (byte < 0x20 || byte > 0x7E) return false;
    }
    return true;
}

std::string fit_field(std::string_view field, std::size_t width, text_align align, text_charset charset) {
    std::string_view shown = field.substr(0, field.find('\0'));
    return pad_to_width(display_text(shown.substr(0, width), charset), width, align);
}

std::string pad_to_width(std::string_view text, std::size_t width, text_align align) {
    std::size_t padding = width - std::min(width, utf8_columns(text));
    std::string out;
    out.reserve(text.size() + padding);
    if (align == text_align::right) out.append(padding, ' ');
    out.append(text);
    if (align == text_align::left) out.append(padding, ' ');
    return out;
}
