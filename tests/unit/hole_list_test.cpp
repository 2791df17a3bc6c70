// Hole lists, read from their text, and the status lines they give.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "core/hole_list.h"

namespace {

// Parses hole lists from text and checks the status lines and figures made from them. The first
// three tests go through status_of, which reads a case's text whole and in pieces, checks that
// both agree, and returns the lines to compare. The later tests check the figures behind the
// lines, then the percentage by itself. Most texts are one of two headers with holes added; this
// one gives the length itself, so the directory's length is only compared with it.
const char* const header_2000 = "1 pfh header received\n2000 pfh file length\n";
// With 0 in the first line the header's length is not used: the length comes from the directory,
// and without that only the bytes received are told.
const char* const no_header = "0 pfh header received\n0 pfh file length\n";

struct status_case {
    const char* name;
    std::string text;  // the hole list
    // The length PG.DIR gives, or -1 for a file not listed there.
    std::int32_t directory_length;
    std::string lines;
};

// Texts of 200 characters or more are read only whole, because each piece size parses the full
// text again. An empty text has no piece size to try.
std::string status_of(const status_case& c) {
    std::optional<hole_list_summary> holes = read_hole_list(c.text);
    // Read in pieces of every size, the text must give the same.
    for (std::size_t size = 1; size <= c.text.size() && c.text.size() < 200; ++size) {
        std::size_t at = 0;
        auto piece = [&] {
            // The position moves by a full size even after a short last piece, so it can pass the
            // end, where substr would throw. Clamped, it gives an empty piece, the only sign the
            // reader gets that the text is over.
            std::string_view p = std::string_view(c.text).substr(std::min(at, c.text.size()), size);
            at += size;
            return p;
        };
        auto pieces = read_hole_list(piece);
        EXPECT_EQ(pieces.has_value(), holes.has_value()) << c.name << " in pieces of " << size;
        if (pieces && holes) {
            EXPECT_EQ(format_hole_status(pieces, 0), format_hole_status(holes, 0)) << c.name;
        }
    }
    return format_hole_status(holes, c.directory_length);
}

// Holes include both ends: 100 to 199 is 100 bytes, so 1900 of 2000 makes 95%. Without a header,
// an end of -1 leaves the last hole open: it starts at 500 with 100 bytes missing before it, so
// 400 were received, or 40% of a directory length of 1000. An unreadable text still shows the
// directory's length unless that is -1.
TEST(hole_status, lines_for_each_case) {
    const std::string s = header_2000;
    const std::string n = no_header;
    // clang-format off
    const status_case cases[] = {
        {"header, one hole, PG.DIR agrees", s + "1 holes\n100, 199\n", 2000,
         "     Length: 2000\n     Status: 95% complete, 1 holes\n"},
        {"header, one hole, PG.DIR differs", s + "1 holes\n100, 199\n", 1999,
         "     Length: 2000  (PG.DIR said 1999)\n     Status: 95% complete, 1 holes\n"},
        {"header, not listed in PG.DIR", s + "1 holes\n100, 199\n", -1,
         "     Length: 2000  (PG.DIR said -1)\n     Status: 95% complete, 1 holes\n"},
        {"header, no holes", s + "0 holes\n", 2000,
         "     Length: 2000\n     Status: 100% complete, 0 holes\n"},
        {"no header, no directory length", n + "2 holes\n0, 99\n500, -1\n", -1,
         "     Status: 400 bytes received, 100+ bytes in 2 holes.\n"},
        {"no header, directory length 1000", n + "2 holes\n0, 99\n500, -1\n", 1000,
         "     Length: 1000\n     Status: 40% complete,  2 holes\n"},
        {"3 holes announced, 2 given", s + "3 holes\n0, 9\n20, 29\n", 1000,
         "Can't scan .HOL file!\n     Length: 1000\n"},
        {"3 holes announced, 2 given, not listed", s + "3 holes\n0, 9\n20, 29\n", -1,
         "Can't scan .HOL file!\n"},
        {"empty", "", 1000, "Can't scan .HOL file!\n     Length: 1000\n"},
        {"not a hole list", "garbled\n", -1, "Can't scan .HOL file!\n"},
        {"header words wrong", "1 pfh header received\n2000 pfx file length\n0 holes\n", -1,
         "Can't scan .HOL file!\n"},
        // Formatted input stops comparing at the last word; the three numbers were read.
        {"last header word cut short", s + "1 hole\n100, 199\n", 2000,
         "     Length: 2000\n     Status: 95% complete, 1 holes\n"},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(status_of(c), c.lines) << c.name;
}

// Any run of blanks, tabs and line ends separates the parts, so line breaks carry no meaning. The
// comma must follow the first number directly: a space before it makes the whole list unreadable,
// while after it white space is optional.
TEST(hole_status, white_space_and_line_ends) {
    auto s_header = [] { return std::string(header_2000); };
    const std::string expected = "     Length: 2000\n     Status: 95% complete, 1 holes\n";
    // clang-format off
    const status_case cases[] = {
        {"CR LF line ends", "1 pfh header received\r\n2000 pfh file length\r\n1 holes\r\n100, 199\r\n",
         2000, expected},
        {"tabs and runs of spaces",
         "  1\tpfh   header  received\n 2000 pfh\tfile length\n1  holes\n\t100,\t199\n", 2000,
         expected},
        {"all on one line", "1 pfh header received 2000 pfh file length 1 holes 100, 199", 2000,
         expected},
        {"no space after the comma", s_header() + "1 holes\n100,199\n", 2000, expected},
        {"blank lines between holes", s_header() + "1 holes\n\n\n100,\n199\n", 2000, expected},
        {"explicit plus sign", s_header() + "1 holes\n+100, +199\n", 2000, expected},
        {"comma after a space", s_header() + "1 holes\n100 , 199\n", 2000,
         "Can't scan .HOL file!\n     Length: 2000\n"},
        {"sign without digits", s_header() + "1 holes\n-, 199\n", 2000,
         "Can't scan .HOL file!\n     Length: 2000\n"},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(status_of(c), c.lines) << c.name;
}

// Numbers are readable from -2147483648 to 4294967295, the latter taken as -1. Missing bytes may
// come out above the length or below 0, and the percentage is then held at 0 or 100. Half of
// 100000000 must give 50% although 50000000 times 100 goes past 32 bits. Fractions are dropped:
// 1999 of 2000 is 99%.
TEST(hole_status, numbers_have_32_bit_meaning) {
    const std::string s = header_2000;
    const std::string n = no_header;
    // clang-format off
    const status_case cases[] = {
        {"4294967295 ends a hole like -1", s + "1 holes\n100, 4294967295\n", 2000,
         "     Length: 2000\n     Status: 100% complete, 1 holes\n"},
        {"4294967296 is unreadable", s + "1 holes\n100, 4294967296\n", 2000,
         "Can't scan .HOL file!\n     Length: 2000\n"},
        {"-2147483648 is the lowest readable number", s + "1 holes\n-2147483648, -2147483648\n", 2000,
         "     Length: 2000\n     Status: 99% complete, 1 holes\n"},
        {"-2147483649 is unreadable", s + "1 holes\n-2147483649, 5\n", -1,
         "Can't scan .HOL file!\n"},
        {"a huge count of digits is unreadable", s + "1 holes\n1" + std::string(400, '0') + ", 5\n",
         -1, "Can't scan .HOL file!\n"},
        {"a length past 42,949,672 bytes",
         "1 pfh header received\n100000000 pfh file length\n1 holes\n0, 49999999\n", 100000000,
         "     Length: 100000000\n     Status: 50% complete, 1 holes\n"},
        {"the largest length", "1 pfh header received\n2147483647 pfh file length\n1 holes\n0, 0\n",
         2147483647, "     Length: 2147483647\n     Status: 99% complete, 1 holes\n"},
        {"more missing than the length", s + "1 holes\n0, 2999\n", 2000,
         "     Length: 2000\n     Status: 0% complete, 1 holes\n"},
        {"negative missing", s + "1 holes\n100, 50\n", 2000,
         "     Length: 2000\n     Status: 100% complete, 1 holes\n"},
        {"header length 0", "1 pfh header received\n0 pfh file length\n0 holes\n", 0,
         "     Length: 0\n     Status: 0% complete, 0 holes\n"},
        {"header length negative", "1 pfh header received\n-5 pfh file length\n0 holes\n", -5,
         "     Length: -5\n     Status: 0% complete, 0 holes\n"},
        {"directory length 0", n + "1 holes\n0, 9\n", 0,
         "     Length: 0\n     Status: 0% complete,  1 holes\n"},
        {"no header and no holes: all missing", n + "0 holes\n", 1000,
         "     Length: 1000\n     Status: 0% complete,  0 holes\n"},
        {"hole count -1 runs out of lines", s + "-1 holes\n0, 9\n20, 29\n", 2000,
         "Can't scan .HOL file!\n     Length: 2000\n"},
        {"hole count 4294967295 runs out of lines", s + "4294967295 holes\n0, 9\n", -1,
         "Can't scan .HOL file!\n"},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(status_of(c), c.lines) << c.name;
}

// A figure that is absent must stay distinct from a real -1, which PG.DIR's figure can be.
std::string shown(const std::optional<std::int32_t>& figure) {
    return figure ? std::to_string(*figure) : "-";
}

// The figures as one line: form, length, PG.DIR said, percent, received,
// missing, holes; "-" where the form shows none.
std::string describe(const status_figures& f) {
    // Indexed by the form's number, so the names must stand in the order of the enumerators; a
    // form added without a name here would index past the end.
    const char* forms[] = {"unreadable", "header", "received_only", "directory"};
    return std::string(forms[static_cast<int>(f.form)]) + " " + shown(f.length) + " " +
           shown(f.directory_said) + " " + shown(f.percent) + " " + shown(f.received) + " " +
           shown(f.missing) + " " + shown(f.hole_count);
}

// Each form holds exactly the figures its lines show, and the lines are
// made from them.
TEST(status_figures, only_the_figures_each_form_shows) {
    struct figures_case {
        const char* name;
        std::string text;
        std::int32_t directory_length;
        // For the open hole with no directory length this is "received_only - - - 400 100 2": 400
        // bytes received, 100 missing in the closed hole, 2 holes.
        std::string figures;
    };
    const std::string s = header_2000;
    const std::string n = no_header;
    // clang-format off
    const figures_case cases[] = {
        {"header, PG.DIR agrees", s + "1 holes\n100, 199\n", 2000, "header 2000 - 95 - - 1"},
        {"header, PG.DIR differs", s + "1 holes\n100, 199\n", 1999, "header 2000 1999 95 - - 1"},
        {"header, not listed", s + "1 holes\n100, 199\n", -1, "header 2000 -1 95 - - 1"},
        {"no header, not listed", n + "2 holes\n0, 99\n500, -1\n", -1,
         "received_only - - - 400 100 2"},
        {"no header, listed", n + "2 holes\n0, 99\n500, -1\n", 1000, "directory 1000 - 40 - - 2"},
        {"unreadable, listed", "garbled", 1000, "unreadable 1000 - - - - -"},
        {"unreadable, not listed", "garbled", -1, "unreadable - - - - - -"},
    };
    // clang-format on
    for (const auto& c : cases) {
        std::optional<hole_list_summary> holes = read_hole_list(c.text);
        status_figures figures = status_figures_of(holes, c.directory_length);
        EXPECT_EQ(describe(figures), c.figures) << c.name;
        // The figures must carry everything the lines need, so formatting them gives the same text
        // as formatting the summary.
        EXPECT_EQ(format_hole_status(figures), format_hole_status(holes, c.directory_length)) << c.name;
    }
}

// The second argument is the bytes missing. A length of 0 or less gives 0, so there is no division
// by zero.
TEST(percent_complete, stays_within_0_and_100) {
    EXPECT_EQ(percent_complete(2000, 100), 95);
    EXPECT_EQ(percent_complete(2147483647, 1), 99);
    // The lowest 32-bit number is written as a difference because 2147483648 doesn't fit an int.
    // Taken from the length it leaves 4294967295 bytes received, past the signed 32-bit range, and
    // the result is held at 100.
    EXPECT_EQ(percent_complete(2147483647, -2147483647 - 1), 100);
    EXPECT_EQ(percent_complete(1, 2147483647), 0);
    EXPECT_EQ(percent_complete(0, 0), 0);
    EXPECT_EQ(percent_complete(-1, 0), 0);
}

}  // namespace
