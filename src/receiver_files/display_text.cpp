// Safe display of untrusted bytes, with code page 437 for the upper half.
#include "receiver_files/display_text.h"

#include <cstdint>

#include "receiver_files/code_page_437.h"

// Turns raw bytes into text in which one input byte takes one column, and measures such text
// again. display_text passes each byte to append_display_byte, which in UTF-8 sends the upper half
// through cp437_character and append_utf8. fit_field cuts a field before that step and pads it
// afterwards. next_text_run walks finished UTF-8, where one column may take several bytes.
text_run next_text_run(std::string_view text, std::size_t from, int columns) {
    text_run run{from, 0};
    while (run.end < text.size() && text[run.end] != '\n' && run.columns < columns) {
        ++run.end;
        ++run.columns;
        // Bytes of the form 10xxxxxx belong to the character just counted. They are taken even
        // when the column limit is reached, so that a run does not end inside a character.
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
        // The lead byte holds the upper five bits, the next one the lower six: U+00E9 becomes 0xC3
        // 0xA9.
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

}  // namespace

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
    // Counted before conversion, while one byte is still one column; the cut to `width` keeps the
    // subtraction from wrapping.
    std::string padding(width - shown.size(), ' ');
    std::string text = display_text(shown, charset);
    return align == text_align::left ? text + padding : padding + text;
}
