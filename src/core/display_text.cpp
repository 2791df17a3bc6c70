// Safe display of untrusted bytes, with code page 437 for the upper half.
#include "core/display_text.h"

#include <cstdint>

#include "core/code_page_437.h"

text_run next_text_run(std::string_view text, std::size_t from, int columns) {
    text_run run{from, 0};
    while (run.end < text.size() && text[run.end] != '\n' && run.columns < columns) {
        ++run.end;
        ++run.columns;
        while (run.end < text.size() && (static_cast<unsigned char>(text[run.end]) & 0xC0) == 0x80) {
            ++run.end;
        }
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
    std::size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                         : lead >= 0xF0 && lead <= 0xF4                                  ? 4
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

std::string fit_field(std::string_view field, std::size_t width, text_align align,
                      text_charset charset) {
    std::string_view shown = field.substr(0, field.find('\0'));
    shown = shown.substr(0, width);
    std::string padding(width - shown.size(), ' ');
    std::string text = display_text(shown, charset);
    return align == text_align::left ? text + padding : padding + text;
}
