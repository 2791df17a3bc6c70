// Safe display of untrusted bytes, with code page 437 for the upper half.
#include "core/display_text.h"

#include <algorithm>

#include "core/code_page_437.h"
#include "core/utf8.h"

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

std::string display_argument(std::string_view bytes, text_charset charset) {
    // In ascii this goes byte by byte, so a two-byte UTF-8 character shows as two '?'.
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
            // A C1 control is valid UTF-8, so both its bytes are passed and leave one '?'. An
            // invalid byte is passed alone, so reading resumes at the very next byte.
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
    // The cut counts raw bytes, before display_text: each is one column, but in UTF-8 an
    // upper-half byte grows to several bytes, and cutting afterwards could split a character.
    return pad_to_width(display_text(shown.substr(0, width), charset), width, align);
}

std::string pad_to_width(std::string_view text, std::size_t width, text_align align) {
    // The min keeps this unsigned subtraction from wrapping when the text is wider than the field;
    // such text comes back uncut.
    std::size_t padding = width - std::min(width, utf8_columns(text));
    std::string out;
    out.reserve(text.size() + padding);
    if (align == text_align::right) out.append(padding, ' ');
    out.append(text);
    if (align == text_align::left) out.append(padding, ' ');
    return out;
}

std::string cut_at_word(std::string_view text, std::size_t columns, std::string_view mark) {
    auto run_end = [](std::string_view of, std::size_t room) {
        return next_text_run(of, 0, static_cast<int>(room)).end;
    };
    if (run_end(text, columns) >= text.size()) return std::string(text);
    std::size_t mark_columns = utf8_columns(mark);
    if (columns < mark_columns) return std::string(mark.substr(0, run_end(mark, columns)));
    // The text did not fit in `columns`, so `end` stays below its size and text[end] can be read.
    // With 10 columns and mark "...", "hello big world" gets room for 7, falls inside "big", goes
    // back to the space at 5 and gives "hello...".
    std::size_t end = run_end(text, columns - mark_columns);
    // Unless the cut falls on a space already, back to the last one.
    if (text[end] != ' ') {
        // A space at index 0 is passed over, since cutting there would leave the mark alone.
        std::size_t space = text.rfind(' ', end);
        if (space != std::string_view::npos && space > 0) end = space;
    }
    while (end > 0 && text[end - 1] == ' ') --end;
    std::string cut(text.substr(0, end));
    cut += mark;
    return cut;
}
