// The lines the review says of its walk: the line at the top of each page
// and the line for a folder that is not a station.
#include <gtest/gtest.h>

#include <string>

#include "core/review_lines.h"

namespace {

TEST(walk_lines, the_page_line_tells_the_place_and_the_page_before) {
    struct line_case {
        const char* name;
        walk_place place;
        const char* line;
    };
    // clang-format off
    const line_case cases[] = {
        {"first page, nothing purged", {1, 12}, "Hole list 1 of 12."},
        {"first page after a purge", {1, 3, last_page_kind::untold, "", false, "", 2},
         "Hole list 1 of 3.  Deleted at start: 2 stale .OLH files."},
        {"one stale file", {1, 1, last_page_kind::untold, "", false, "", 1},
         "Hole list 1 of 1.  Deleted at start: 1 stale .OLH file."},
        {"after a Delete with its act file", {3, 12, last_page_kind::deleted, "1A2F", true},
         "Hole list 3 of 12.  Last: 1A2F deleted (hole list and act file)."},
        {"after a Delete without one", {2, 2, last_page_kind::deleted, "1A2F", false},
         "Hole list 2 of 2.  Last: 1A2F deleted (hole list; no act file)."},
        {"after a Fake out", {4, 12, last_page_kind::faked_out, "2B04", false, "2b04.dl"},
         "Hole list 4 of 12.  Last: 2B04 faked out (2b04.dl made)."},
        {"after a skipped name", {12, 12, last_page_kind::skipped, "NOTES.HOL"},
         "Hole list 12 of 12.  Last: NOTES.HOL skipped (no file number)."},
        {"continued or failed: nothing told", {5, 12, last_page_kind::untold, "1A2F", true}, "Hole list 5 of 12."},
        {"a hostile name cannot move the cursor", {2, 2, last_page_kind::skipped, "\x1b[H\r.HOL"},
         "Hole list 2 of 2.  Last: ?[H?.HOL skipped (no file number)."},
        {"too long for 80 columns: cut at a word",
         {4294967295u, 4294967295u, last_page_kind::deleted, "12345678", true},
         "Hole list 4294967295 of 4294967295.  Last: 12345678 deleted (hole list and act"},
    };
    // clang-format on
    for (const line_case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string line = format_walk_line(c.place, text_charset::ascii);
        EXPECT_EQ(line, c.line);
        EXPECT_LE(line.size(), 80u);
    }
}

TEST(walk_lines, long_lines_are_cut_at_a_word_by_character) {
    struct cut_case {
        const char* name;
        std::string line;
        int columns;
        std::string cut;
    };
    // clang-format off
    const cut_case cases[] = {
        {"fits", "ab cd", 5, "ab cd"},
        {"cut inside a word goes back to the space", "ab cdef", 5, "ab"},
        {"cut on a space drops it", "ab cd ef", 5, "ab cd"},
        {"spaces before the cut go too", "ab   cdef", 6, "ab"},
        {"no space: cut at the width", "abcdefgh", 5, "abcde"},
        // Five characters of two bytes each: never inside a character.
        {"characters, not bytes", "\xc3\xa9\xc3\xa9 \xc3\xa9\xc3\xa9\xc3\xa9", 5, "\xc3\xa9\xc3\xa9"},
        {"characters that fit", "\xc3\xa9\xc3\xa9 \xc3\xa9\xc3\xa9", 5, "\xc3\xa9\xc3\xa9 \xc3\xa9\xc3\xa9"},
    };
    // clang-format on
    for (const cut_case& c : cases) EXPECT_EQ(cut_at_word(c.line, c.columns), c.cut) << c.name;
}

TEST(walk_lines, a_folder_that_is_no_station_is_named_in_one_line) {
    const std::string long_path = "/home/operator/" + std::string(60, 'x') + "/station-tail";
    struct folder_case {
        const char* name;
        std::string directory;
        std::string line;
    };
    // clang-format off
    const folder_case cases[] = {
        {"a short path whole", "/home/op", "No PG.DIR in /home/op; -C DIR names a station.\n"},
        {"a long path cut from the left", long_path,
         "No PG.DIR in ..." + long_path.substr(long_path.size() - 38) + "; -C DIR names a station.\n"},
        {"a hostile path shown safe", "/tmp/\x1b]0;x\a", "No PG.DIR in /tmp/?]0;x?; -C DIR names a station.\n"},
    };
    // clang-format on
    for (const folder_case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string line = not_a_station_line(c.directory, text_charset::ascii);
        EXPECT_EQ(line, c.line);
        // Under 80 columns: a full line would wrap before its line end.
        EXPECT_LT(line.size() - 1, 80u);
    }
    EXPECT_NE(not_a_station_line(long_path, text_charset::ascii).find("station-tail; -C"), std::string::npos);
}

}  // namespace
