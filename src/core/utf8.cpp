// UTF-8's strict ranges and the columns of UTF-8 text.
#include "core/utf8.h"

#include <algorithm>
#include <cstring>

std::size_t utf8_character_length(std::string_view bytes, std::size_t at) {
    auto lead = static_cast<unsigned char>(bytes[at]);
    std::size_t length = 1 + std::size_t{utf8_continuations_after(lead)};
    if (length == 1 || at + length > bytes.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if (!continues_utf8(lead, i - 1, static_cast<unsigned char>(bytes[at + i]))) return 0;
    }
    return length;
}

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
