// The lines the review says of its walk: the line at the top of each page,
// the summary's rows and the line for a folder that is not a station.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/display_text.h"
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
        {"continued or failed: nothing told", {5, 12, last_page_kind::untold, "1A2F", true}, "Hole list 5 of 12."},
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

// The three counts always; under them Failed, Skipped and Purged, each only
// when not 0, in that order; the skipped names made safe and cut after the
// last whole one that fits by column 80 (the rows start at column 10).
TEST(walk_lines, the_summary_counts_and_names_what_the_pages_could_not) {
    struct summary_case {
        const char* name;
        review_tallies tallies;
        std::vector<std::string> rows_after_counts;
    };
    const std::vector<std::string> eight_names = {"NOTES.HOL", "TRIP.HOL",     "LOG.HOL", "ABCDEFGH.HOL",
                                                  "X.HOL",     "LONGNAME.HOL", "ZZZ.HOL", "LAST.HOL"};
    // clang-format off
    const summary_case cases[] = {
        {"nothing more", {1, 2, 3}, {}},
        {"failed only", {0, 0, 1, 2}, {"Failed:      2 (D or F could not finish)"}},
        {"skipped only", {0, 0, 0, 0, {"TRIP.HOL", "NOTES.HOL"}},
         {"Skipped:     2 (no file number: TRIP.HOL, NOTES.HOL)"}},
        {"purged only, one file", {0, 0, 0, 0, {}, 1}, {"Purged:      1 stale .OLH file at start"}},
        {"all three, in order", {4, 0, 0, 1, {"TRIP.HOL"}, 2},
         {"Failed:      1 (D or F could not finish)", "Skipped:     1 (no file number: TRIP.HOL)",
          "Purged:      2 stale .OLH files at start"}},
        {"a hostile name cannot move the cursor", {0, 0, 0, 0, {"\x1b[H\r.HOL", "\x07\x9b" "2J.HOL"}},
         {"Skipped:     2 (no file number: ?[H?.HOL, ??2J.HOL)"}},
        {"names cut after the last whole one that fits", {0, 0, 0, 0, eight_names},
         {"Skipped:     8 (no file number: NOTES.HOL, TRIP.HOL, LOG.HOL, ...)"}},
    };
    // clang-format on
    for (const summary_case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> rows = summary_rows(c.tallies, text_charset::ascii);
        ASSERT_GE(rows.size(), 3u);
        EXPECT_EQ(rows[0], "<C>ontinued: " + std::to_string(c.tallies.continued));
        EXPECT_EQ(rows[1], "<D>eleted:   " + std::to_string(c.tallies.deleted));
        EXPECT_EQ(rows[2], "<F>aked out: " + std::to_string(c.tallies.faked_out));
        EXPECT_EQ(std::vector<std::string>(rows.begin() + 3, rows.end()), c.rows_after_counts);
        for (const std::string& row : rows) EXPECT_LE(row.size(), 71u) << row;
    }
}

// Every length of skipped names: the row ends by column 80, and holds each
// name that is shown whole, then either the close or the cut.
TEST(walk_lines, skipped_names_end_by_column_80_at_every_length) {
    for (std::size_t count = 1; count <= 12; ++count) {
        review_tallies tallies;
        for (std::size_t i = 0; i < count; ++i)
            tallies.skipped.push_back(std::string(1 + i % 8, 'A') + ".HOL");
        std::string row = summary_rows(tallies, text_charset::ascii).back();
        SCOPED_TRACE(row);
        EXPECT_LE(row.size(), 71u);
        std::string names = row.substr(row.find("number: ") + 8);
        bool cut = names.size() >= 4 && names.compare(names.size() - 4, 4, "...)") == 0;
        std::string all;
        for (const std::string& name : tallies.skipped) all += (all.empty() ? "" : ", ") + name;
        if (!cut) {
            EXPECT_EQ(names, all + ")");
        } else {
            // What is shown is a whole-name start of the list, and one more name would not fit.
            std::string shown = names.substr(0, names.size() - 4);
            if (!shown.empty()) shown.resize(shown.size() - 2);  // ", "
            EXPECT_EQ(all.compare(0, shown.size(), shown), 0);
            EXPECT_TRUE(shown.empty() || all[shown.size()] == ',');
            std::size_t next_end = all.find(',', shown.size() + 1);
            if (next_end == std::string::npos) next_end = all.size();
            EXPECT_GT(row.size() - names.size() + next_end + std::string(", ...)").size(), 71u);
        }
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
