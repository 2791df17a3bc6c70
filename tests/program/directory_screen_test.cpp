// The directory and status lines of a page on a real pseudo-terminal.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <fstream>
#include <functional>

#include "core/pg_dir.h"
#include "station_writer.h"
#include "support/temp_station.h"
#include "support/terminal_session.h"
#include "support/test_platform.h"

namespace {

// Shorter than PG.DIR says (5120), so the Length line has its note.
const char* const hole_text_5000 = "1 pfh header received\n5000 pfh file length\n1 holes\n100, 199\n";

// Makes one record; joining several results gives a directory with several entries. The length
// 5120 differs on purpose from the 5000 in the hole list, and the time 1000000000 is 01:46:40 on 9
// September 2001 in UTC, shown as 09/09 01:46.
std::string pg_dir_with(std::uint32_t number, std::string_view title, std::string_view keywords) {
    return encode_directory_record(
        make_directory_record(number, 5120, title, "G4ABC", "ALL", keywords, 1000000000));
}

using directory_screen = temp_station;

TEST_F(directory_screen, lines_under_the_file_number) {
    write("1A2F.HOL", hole_text_5000);
    // The record for another file comes first, so the page is right only if the entry is found by
    // its number and not by its place.
    write("PG.DIR", pg_dir_with(0x0001, "Other", "") + pg_dir_with(0x1A2F, "Keplerian elements", "KEPS"));
    terminal_session session(TOMRIX_BINARY, dir);
    ASSERT_TRUE(session.wait_for_menu());
    EXPECT_EQ(session.row(7), "File Number: 1A2F");
    EXPECT_EQ(session.row(8), "         To:      ALL");
    EXPECT_EQ(session.row(9), "       From:    G4ABC");
    EXPECT_EQ(session.row(10), "       Time: 09/09 01:46");
    EXPECT_EQ(session.row(11), "      Title: Keplerian elements");
    EXPECT_EQ(session.row(12), "   Keywords: KEPS");
    // The length from the hole list is the one shown, and the note gives the differing one from
    // PG.DIR.
    EXPECT_EQ(session.row(13), "     Length: 5000  (PG.DIR said 5120)");
    // The hole from 100 to 199 is 100 bytes, so 4900 of the 5000 bytes are there, which is 98%.
    EXPECT_EQ(session.row(14), "     Status: 98% complete, 1 holes");
    EXPECT_EQ(session.row(15), "");
    // The labels are padded so that each colon stands at index 11, the twelfth column.
    for (int r = 7; r <= 14; ++r) EXPECT_EQ(session.row(r)[11], ':') << "row " << r;
    session.send("q");
    EXPECT_EQ(exit_status(session.wait_for_exit()), 0);
}

TEST_F(directory_screen, unlisted_file_and_unreadable_hole_list) {
    write("1A2F.HOL", hole_text_5000);
    write("2B04.HOL", "garbled");
    write("PG.DIR", pg_dir_with(0x2B04, "Bulletin", ""));
    terminal_session session(TOMRIX_BINARY, dir);
    ASSERT_TRUE(session.wait_for_menu());
    // The two pages may come in either order, so each pass looks at row 7 to learn which file it
    // has.
    for (int page = 0; page < 2; ++page) {
        if (session.row(7) == "File Number: 1A2F") {
            // Without an entry the To, From, Time and Title rows are left out, so Length moves up
            // to row 8, and -1 stands for the missing length.
            EXPECT_EQ(session.row(8), "     Length: 5000  (PG.DIR said -1)");
            EXPECT_EQ(session.row(9), "     Status: 98% complete, 1 holes");
        } else {
            EXPECT_EQ(session.row(7), "File Number: 2B04");
            EXPECT_EQ(session.row(11), "      Title: Bulletin");
            // The empty keywords take no row, so the message follows the title directly. With no
            // usable hole list, Length falls back on the 5120 of PG.DIR and has no note.
            EXPECT_EQ(session.row(12), "Can't scan .HOL file!");
            EXPECT_EQ(session.row(13), "     Length: 5120");
        }
        std::string shown = session.row(7);
        session.send("c");
        if (page == 0) {
            // Without this wait the second pass could read the first page again before it is
            // replaced. After the last page there is no new one to wait for.
            ASSERT_TRUE(session.wait_until([&] { return session.row(7) != shown; }));
        }
    }
    EXPECT_EQ(exit_status(session.wait_for_exit()), 0);
    expect_tally(session, tally::continued, 2);
}

TEST_F(directory_screen, pg_dir_that_cannot_be_opened) {
    write("1A2F.HOL", hole_text_5000);
    for (const char* kind : {"missing", "a FIFO", "a directory"}) {
        SCOPED_TRACE(kind);
        // Clears what the previous pass left, since mkfifo and mkdir fail on a name that exists.
        remove_tree("PG.DIR");
        if (std::string(kind) == "a FIFO") {
            // Nobody writes to this FIFO, so a plain open for reading would hang.
            ASSERT_EQ(mkfifo("PG.DIR", 0644), 0);
        } else if (std::string(kind) == "a directory") {
            ASSERT_EQ(mkdir("PG.DIR", 0755), 0);
        }
        terminal_session session(TOMRIX_BINARY, dir);
        ASSERT_TRUE(session.wait_for_menu());  // a FIFO must not block
        // The search goes over the whole output and not the screen, so the message counts even if
        // it has since been cleared away.
        EXPECT_NE(session.raw_output.find("Can't open PG.DIR."), std::string::npos);
        EXPECT_EQ(session.row(7), "File Number: 1A2F");
        EXPECT_EQ(session.row(8), "     Length: 5000  (PG.DIR said -1)");
        session.send("c");
        EXPECT_EQ(exit_status(session.wait_for_exit()), 0);
    }
}

TEST_F(directory_screen, read_error_ends_the_run_with_the_terminal_restored) {
    write("1A2F.HOL", hole_text_5000);
    // Unlike the cases above, this PG.DIR can be opened and fails only when it is read, which ends
    // the run instead of carrying on without entries.
    ASSERT_TRUE(make_symbolic_link(unreadable_file, "PG.DIR"));
    terminal_session session(TOMRIX_BINARY, dir);
    // No key is sent: the program has to end by itself, with status 1.
    EXPECT_EQ(exit_status(session.wait_for_exit()), 1);
    EXPECT_EQ(session.row(4), "Error reading PG.DIR.");
    // An empty row 7 shows that no page was drawn after the error.
    EXPECT_EQ(session.row(7), "");
    EXPECT_TRUE(same_modes(session.current_modes(), session.modes_before));
    EXPECT_TRUE(exists("1A2F.HOL"));
}

TEST_F(directory_screen, broadcast_text_cannot_drive_the_terminal) {
    write("1A2F.HOL", hole_text_5000);
    // Clear screen, cursor home, a window title, a clipboard write, BEL,
    // backspace, carriage return and the 8-bit CSI.
    // clang-format off
    std::string title = "\x1b[2J\x1b[H\x1b]0;owned\x07\x9b" "5A\b\r!";
    // clang-format on
    std::string keywords = "\x1b]52;c;ZGF0YQ==\x07";
    write("PG.DIR", encode_directory_record(
                        make_directory_record(0x1A2F, 5120, title, "\x1b[1;1H", "\a\a\a", keywords, 0)));
    terminal_session session(TOMRIX_BINARY, dir);
    ASSERT_TRUE(session.wait_for_menu());
    // The heading is still in row 1, so neither the clear nor the cursor moves in the fields took
    // effect.
    EXPECT_EQ(session.row(1).rfind("TOMRIX - ", 0), 0u);
    EXPECT_EQ(session.row(8), "         To:      ???");
    // Only the ESC byte is replaced; the harmless rest stays readable. The value is set to the
    // right in nine columns, so six characters get three spaces and ALL gets six.
    EXPECT_EQ(session.row(9), "       From:   ?[1;1H");
    // clang-format off
    EXPECT_EQ(session.row(11), "      Title: ?[2J?[H?]0;owned?\u00a2" "5A?" "?!");
    // clang-format on
    EXPECT_EQ(session.row(12), "   Keywords: ?]52;c;ZGF0YQ==?");
    // The rows below the title are where they belong, so the backspace and carriage return in it
    // moved nothing.
    EXPECT_EQ(session.row(13), "     Length: 5000  (PG.DIR said 5120)");
    EXPECT_TRUE(session.events.titles.empty());
    EXPECT_EQ(session.events.bells, 0);
    session.send("q");
    EXPECT_EQ(exit_status(session.wait_for_exit()), 0);
    // Checked after the exit, so that output written while the program shuts down counts too.
    EXPECT_EQ(session.events.mode_changes, 0);
}

}  // namespace

namespace {

TEST_F(directory_screen, upper_half_bytes_only_in_utf8_locales) {
    write("1A2F.HOL", hole_text_5000);
    // These are code page 437 bytes: 9B is the cent sign, B3 a vertical line, E0 alpha and 82 an
    // accented e.
    write("PG.DIR", pg_dir_with(0x1A2F, "\x9b\xb3\xe0 caf\x82", ""));
    for (const char* locale : {"LANG=C.UTF-8", "LANG=C"}) {
        SCOPED_TRACE(locale);
        bool utf8 = std::string(locale) == "LANG=C.UTF-8";
        terminal_session session(TOMRIX_BINARY, dir, 25, 80, {locale});
        ASSERT_TRUE(session.wait_for_menu());
        EXPECT_EQ(session.row(11),
                  utf8 ? "      Title: \u00a2\u2502\u03b1 caf\u00e9" : "      Title: ??? caf?");
        // This covers all output so far, not just the title row: under LANG=C not one byte from
        // 0x80 up may have been sent.
        EXPECT_EQ(std::any_of(session.raw_output.begin(), session.raw_output.end(),
                              [](char c) { return static_cast<unsigned char>(c) >= 0x80; }),
                  utf8);
        session.send("q");
        session.wait_for_exit();
    }
}

}  // namespace

namespace {

TEST_F(directory_screen, file_names_cannot_drive_the_terminal) {
    // Numeric names, so that each gets a page with its name on it.
    // clang-format off
    const std::pair<std::string, std::string> names[] = {
        {"1\x1b[2J", "1?[2J"},
        {"2\x1b]0;x\a", "2?]0;x?"},
        {"3\x9b" "5A\b", "3\u00a2" "5A?"},
        {"4\a\r\x7f", "4???"},
    };
    // clang-format on
    for (const auto& [base, shown] : names) write(base + ".HOL", hole_text_5000);
    terminal_session session(TOMRIX_BINARY, dir);
    std::set<std::string> pages;
    // The pages may come in any order, so they are gathered in a set and compared at the end.
    for (std::size_t page = 0; page < std::size(names); ++page) {
        // A new page, whole: the window is cleared before it is drawn, so a
        // prompt with the cursor after it under a new row 7 is the new one.
        ASSERT_TRUE(session.wait_until([&] {
            // The first condition rules out the page already answered, and the cursor position
            // shows that the prompt has been written to its end.
            return pages.count(session.row(7)) == 0 && session.row(22) == "         C D F Q :" &&
                   session.cursor_row() == 22 && session.cursor_column() == 20;
        }));
        // The name goes in only after the wait, because the wait looks for a row 7 that is not yet
        // in this set.
        pages.insert(session.row(7));
        EXPECT_EQ(session.row(1).rfind("TOMRIX - ", 0), 0u);
        EXPECT_EQ(session.row(8), "     Length: 5000  (PG.DIR said -1)");
        EXPECT_EQ(session.cursor_row(), 22);
        EXPECT_EQ(session.cursor_column(), 20);
        session.send("c");
    }
    std::set<std::string> expected;
    for (const auto& [base, shown] : names) expected.insert("File Number: " + shown);
    EXPECT_EQ(pages, expected);
    EXPECT_EQ(exit_status(session.wait_for_exit()), 0);
    expect_tally(session, tally::continued, 4);
    EXPECT_TRUE(session.events.titles.empty());
    EXPECT_EQ(session.events.bells, 0);
    EXPECT_EQ(session.events.mode_changes, 0);
}

}  // namespace

namespace {

// Another process changes the station while the first page waits: what the
// second page shows comes from its own file or not at all.
TEST_F(directory_screen, changes_after_the_listing_show_nothing_of_another_file) {
    struct change_case {
        const char* name;
        // Runs while the first page waits for its key and is given the base name of the file whose
        // page comes next.
        std::function<void(const std::string& second)> change;
        std::vector<std::pair<int, std::string>> second_page;  // row, text
    };
    // Length and title vary here, unlike in pg_dir_with, so that the entries of the two files can
    // be told apart on the screen.
    auto record = [](std::uint32_t number, std::int32_t length, const char* title) {
        return encode_directory_record(
            make_directory_record(number, length, title, "G4ABC", "ALL", "", 1000000000));
    };
    // clang-format off
    const change_case cases[] = {
        {"PG.DIR rewritten in place with its records swapped",
         [&](const std::string&) {
             // Opening for both reading and writing does not truncate, so the bytes are replaced
             // in the same file. The stream closes when the lambda returns, before the key for the
             // next page is sent.
             std::fstream pg_dir("PG.DIR", std::ios::in | std::ios::out | std::ios::binary);
             // The same two records in the other order leave the size unchanged, so size alone
             // does not give the change away. The page must then treat the entry as missing, hence
             // the -1.
             pg_dir << record(0x2B04, 2000, "Second") << record(0x1A2F, 1000, "First");
         },
         {{8, "     Length: 5000  (PG.DIR said -1)"}, {9, "     Status: 98% complete, 1 holes"}}},
        {"hole list replaced by a symbolic link",
         [](const std::string& second) {
             // The length 77 is used nowhere else in this test, so seeing it on the screen would
             // mean that the link was followed.
             write_whole_file("ELSEWHERE", "1 pfh header received\n77 pfh file length\n0 holes\n");
             // symlink does not replace an existing name, so the hole list has to go first.
             remove_tree(second + ".HOL");
             ASSERT_EQ(symlink("ELSEWHERE", (second + ".HOL").c_str()), 0);
         },
         {{12, "Can't scan .HOL file!"}}},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one directory, so the link and the rewritten PG.DIR of one must not
        // reach the next.
        clear_station();
        write("1A2F.HOL", hole_text_5000);
        write("2B04.HOL", hole_text_5000);
        write("PG.DIR", record(0x1A2F, 1000, "First") + record(0x2B04, 2000, "Second"));
        terminal_session session(TOMRIX_BINARY, dir);
        ASSERT_TRUE(session.wait_for_menu());
        // "File Number: " has 13 characters, so the rest of the row is the base name. Either file
        // may come first, and the other one is then changed.
        std::string first = session.row(7).substr(13);
        std::string second = first == "1A2F" ? "2B04" : "1A2F";
        c.change(second);
        session.send("c");
        // Row 7 has to be awaited before the menu, because the menu of the first page may still be
        // on the screen and would end the wait too early.
        ASSERT_TRUE(session.wait_for_text(7, "File Number: " + second));
        ASSERT_TRUE(session.wait_for_menu());
        // Only the rewritten PG.DIR must hide the title; in the link case the entry is unchanged
        // and may be shown.
        if (std::string(c.name).rfind("PG.DIR", 0) == 0) {
            EXPECT_FALSE(session.screen_contains("Title:")) << "the other file's entry is shown";
        }
        for (const auto& [row, text] : c.second_page) EXPECT_EQ(session.row(row), text) << "row " << row;
        EXPECT_FALSE(session.screen_contains("77")) << "read through the link";
        session.send("q");
        EXPECT_EQ(exit_status(session.wait_for_exit()), 0);
    }
}

}  // namespace
