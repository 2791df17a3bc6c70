// Reading hole lists the way formatted input reads them, and their status.
#include "core/hole_list.h"

#include <algorithm>

#include "core/numbers.h"

namespace {

// The bytes of a hole list, one at a time, with one byte of look-back.
struct text_reader {
    const hole_list_source& next_piece;
    std::string_view piece{};
    std::size_t position = 0;

    int get() {
        if (position == piece.size()) {
            piece = next_piece();
            position = 0;
            if (piece.empty()) return end_of_bytes;
        }
        return static_cast<unsigned char>(piece[position++]);
    }
    // Gives back the byte just taken by get().
    void unget(int c) {
        if (c != end_of_bytes) --position;
    }
};

void skip_space(text_reader& in) {
    int c;
    while (is_formatted_input_space(c = in.get())) {}
    in.unget(c);
}

// Matches `word` exactly; stops at the first byte that differs and leaves it.
bool match_word(text_reader& in, const char* word) {
    for (; *word != '\0'; ++word) {
        int c = in.get();
        if (c != static_cast<unsigned char>(*word)) {
            in.unget(c);
            return false;
        }
    }
    return true;
}

// Matches words separated (and preceded) by white space of any length.
bool match_words(text_reader& in, std::initializer_list<const char*> words) {
    for (const char* word : words) {
        skip_space(in);
        if (!match_word(in, word)) return false;
    }
    return true;
}

// A decimal number as "%ld" reads it. None when there are no digits or the
// value lies outside -2147483648 to 4294967295.
std::optional<std::int32_t> read_number(text_reader& in) {
    std::optional<formatted_integer> number = read_formatted_integer(in, 10);
    if (!number || number->past_32_bits) return std::nullopt;
    if (number->negative && number->low_bits > 2147483648u) return std::nullopt;
    return static_cast<std::int32_t>(number->wrapped());
}

std::int32_t wrapping_add(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

std::int32_t wrapping_sub(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

// "%d pfh header received\n%ld pfh file length\n%ld holes": counts as read
// when all three numbers are, whatever follows the last one.
bool read_header(text_reader& in, hole_list_summary& holes) {
    auto flag = read_number(in);
    if (!flag || !match_words(in, {"pfh", "header", "received"})) return false;
    auto length = read_number(in);
    if (!length || !match_words(in, {"pfh", "file", "length"})) return false;
    auto count = read_number(in);
    if (!count) return false;
    match_words(in, {"holes"});
    holes.header_received = *flag;
    holes.length = *length;
    holes.hole_count = *count;
    return true;
}

// " %ld, %ld": the comma follows the first number directly.
bool read_hole(text_reader& in, std::int32_t& start, std::int32_t& last) {
    auto first = read_number(in);
    if (!first || !match_word(in, ",")) return false;
    auto second = read_number(in);
    if (!second) return false;
    start = *first;
    last = *second;
    return true;
}

}  // namespace

std::optional<hole_list_summary> read_hole_list(const hole_list_source& next_piece) {
    text_reader in{next_piece};
    hole_list_summary holes{};
    if (!read_header(in, holes)) return std::nullopt;
    std::int32_t next = 0;
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(holes.hole_count); ++i) {
        std::int32_t start = 0;
        std::int32_t last = 0;
        if (!read_hole(in, start, last)) return std::nullopt;
        holes.received = wrapping_add(holes.received, wrapping_sub(start, next));
        if (last != -1)
            holes.missing = wrapping_add(holes.missing, wrapping_add(wrapping_sub(last, start), 1));
        next = wrapping_add(last, 1);
        holes.last_start = start;
    }
    return holes;
}

std::optional<hole_list_summary> read_hole_list(std::string_view text) {
    bool given = false;
    return read_hole_list([&] {
        std::string_view piece = given ? std::string_view() : text;
        given = true;
        return piece;
    });
}

int percent_complete(std::int32_t length, std::int32_t missing) {
    if (length <= 0) return 0;
    std::int64_t percent = (std::int64_t{length} - missing) * 100 / length;
    return static_cast<int>(std::clamp<std::int64_t>(percent, 0, 100));
}

status_figures status_figures_of(const std::optional<hole_list_summary>& holes,
                                 std::int32_t directory_length) {
    status_figures figures;
    if (!holes) {
        if (directory_length != -1) figures.length = directory_length;
        return figures;
    }
    figures.hole_count = holes->hole_count;
    if (holes->header_received != 0) {
        figures.form = status_form::header;
        figures.length = holes->length;
        // A file that PG.DIR does not list differs too: the note then reads
        // "(PG.DIR said -1)", as operators know it from the receiver.
        if (directory_length != holes->length) figures.directory_said = directory_length;
        figures.percent = percent_complete(holes->length, holes->missing);
    } else if (directory_length == -1) {
        figures.form = status_form::received_only;
        figures.received = holes->received;
        figures.missing = holes->missing;
    } else {
        // The rest of the file from the last hole on counts as missing.
        std::int32_t missing =
            wrapping_add(holes->missing, wrapping_sub(directory_length, holes->last_start));
        figures.form = status_form::directory;
        figures.length = directory_length;
        figures.percent = percent_complete(directory_length, missing);
    }
    return figures;
}

std::string format_hole_status(const status_figures& figures) {
    using std::to_string;
    switch (figures.form) {
        case status_form::unreadable: {
            std::string report = "Can't scan .HOL file!\n";
            if (figures.length) report += "     Length: " + to_string(*figures.length) + "\n";
            return report;
        }
        case status_form::header: {
            std::string lines = "     Length: " + to_string(*figures.length);
            if (figures.directory_said) {
                lines += "  (PG.DIR said " + to_string(*figures.directory_said) + ")";
            }
            return lines + "\n     Status: " + to_string(*figures.percent) + "% complete, " +
                   to_string(*figures.hole_count) + " holes\n";
        }
        case status_form::received_only:
            return "     Status: " + to_string(*figures.received) + " bytes received, " +
                   to_string(*figures.missing) + "+ bytes in " + to_string(*figures.hole_count) + " holes.\n";
        case status_form::directory:
            // The two spaces before the count are part of the line as
            // operators see it.
            return "     Length: " + to_string(*figures.length) +
                   "\n     Status: " + to_string(*figures.percent) + "% complete,  " +
                   to_string(*figures.hole_count) + " holes\n";
    }
    return {};
}

std::string format_hole_status(const std::optional<hole_list_summary>& holes, std::int32_t directory_length) {
    return format_hole_status(status_figures_of(holes, directory_length));
}
