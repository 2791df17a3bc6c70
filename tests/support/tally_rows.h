// The summary's three tally lines as the program draws them, written here
// once for every test that reads a summary: on a screen, in a memory
// console or in a program's output.
#pragma once

#include <gtest/gtest.h>

#include <string>

enum class tally { continued, deleted, faked_out };

// A tally's label with the spaces after it that line the numbers up:
// "<D>eleted:   ".
inline std::string tally_label(tally which) {
    switch (which) {
        case tally::continued: return "<C>ontinued: ";
        case tally::deleted: return "<D>eleted:   ";
        case tally::faked_out: return "<F>aked out: ";
    }
    return "";
}

// A tally's line as the summary prints it: "<D>eleted:   1".
inline std::string tally_line(tally which, int count) { return tally_label(which) + std::to_string(count); }

// The screen row the summary draws a tally on: 17, 18 and 19, at column 10.
inline int tally_screen_row(tally which) { return 17 + static_cast<int>(which); }
inline std::string tally_row_text(tally which, int count) { return "         " + tally_line(which, count); }

// True when `row` (screen row 17 as text) is the summary's first tally row,
// whatever its count: the summary is shown.
inline bool is_summary_row(const std::string& row) {
    return row.rfind("         " + tally_label(tally::continued), 0) == 0;
}

// Checks one tally row, or all three, of a screen read through `row_of`
// (screen row number to its text).
template <typename row_reader>
void expect_tally_row(row_reader row_of, tally which, int count) {
    EXPECT_EQ(row_of(tally_screen_row(which)), tally_row_text(which, count)) << tally_label(which);
}
template <typename row_reader>
void expect_summary_rows(row_reader row_of, int continued, int deleted, int faked_out) {
    expect_tally_row(row_of, tally::continued, continued);
    expect_tally_row(row_of, tally::deleted, deleted);
    expect_tally_row(row_of, tally::faked_out, faked_out);
}
