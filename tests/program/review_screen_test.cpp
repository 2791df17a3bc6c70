// The program on a real pseudo-terminal: what the screen shows, where, and
// the terminal as the program leaves it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <map>

#include "support/temp_station.h"
#include "support/terminal_session.h"

namespace {

// After the program: a shell printing at the bottom line scrolls the whole
// screen only when the scroll region was reset.
void expect_scroll_region_reset(terminal_session& session, int rows) {
    std::string top = session.row(1);
    session.feed_emulator("\x1b[" + std::to_string(rows) + ";1H\n");
    EXPECT_NE(session.row(1), top) << "the title row did not scroll: region still set";
}

class review_screen : public temp_station, public ::testing::WithParamInterface<int> {};

TEST_P(review_screen, page_actions_and_summary) {
    const int rows = GetParam();
    write_two_hole_lists();
    write("9C15.OLH", "stale");
    terminal_session session(TOMRIX_BINARY, dir, rows);
    ASSERT_TRUE(session.wait_for_menu()) << session.raw_output;

    EXPECT_EQ(session.row(1).rfind("TOMRIX - ", 0), 0u);
    EXPECT_EQ(session.row(1).substr(session.row(1).size() - 4), " 1.0");
    EXPECT_NE(session.row(2).find("MIT License"), std::string::npos);
    EXPECT_EQ(session.row(3), "");
    // Where the walk stands, and the stale hole list deleted at start.
    EXPECT_EQ(session.row(4), "Hole list 1 of 2.  Deleted at start: 1 stale .OLH file.");
    // No PG.DIR here: every page says why none shows a directory entry.
    EXPECT_EQ(session.row(5), "Can't open PG.DIR: no page shows a directory entry.");
    EXPECT_EQ(session.row(7).rfind("File Number: ", 0), 0u);
    expect_menu(session);
    EXPECT_FALSE(exists("9C15.OLH"));

    std::string first = session.row(7).substr(13);
    std::string second = first == "1A2F" ? "2B04" : "1A2F";
    session.send(first == "1A2F" ? "d" : "f");
    ASSERT_TRUE(session.wait_for_text(7, "File Number: " + second));
    EXPECT_EQ(session.row(4), first == "1A2F"
                                  ? "Hole list 2 of 2.  Last: 1A2F deleted (hole list and act file)."
                                  : "Hole list 2 of 2.  Last: 2B04 faked out (2B04.DL made).");
    EXPECT_EQ(session.row(5), "Can't open PG.DIR: no page shows a directory entry.");
    expect_menu(session);
    session.send("f");
    ASSERT_TRUE(session.wait_for_text(tally_screen_row(tally::faked_out), tally_label(tally::faked_out)));

    int status = session.wait_for_exit();
    EXPECT_EQ(exit_status(status), 0);
    EXPECT_EQ(session.row(4), "");
    EXPECT_EQ(session.row(7), "");
    expect_summary(session, 0, 1, 1);
    EXPECT_EQ(session.row(20), "         Purged:      1 stale .OLH file at start");
    EXPECT_EQ(session.row(21), "") << "nothing failed or was skipped";
    // The summary leaves the cursor at row 23, column 10; the shell's prompt
    // then starts at the left edge of the next line.
    EXPECT_EQ(session.cursor_row(), 24);
    EXPECT_EQ(session.cursor_column(), 1);
    EXPECT_TRUE(same_modes(session.current_modes(), session.modes_before));
    EXPECT_EQ(names(), (std::set<std::string>{first == "1A2F" ? "2B04.DL" : "1A2F.DL"}));
    expect_scroll_region_reset(session, rows);
}

// What the review prints before its first page, which the page clears: the
// title, and "Can't open PG.DIR.", whose lasting place is each page's
// second row. Nothing else is said there only to be wiped at once.
TEST_P(review_screen, nothing_said_before_the_first_page_is_lost) {
    write_two_hole_lists();
    write("9C15.OLH", "stale");
    write("NOTES.HOL", hole_text);
    terminal_session session(TOMRIX_BINARY, dir, GetParam());
    ASSERT_TRUE(session.wait_for_menu());
    std::string before = session.raw_output.substr(0, session.raw_output.find("Hole list 1 of 2."));
    std::string text;
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (before[i] == '\x1b') {
            // A control sequence: ESC [ parameters final, or ESC and one byte.
            std::size_t end =
                before[i + 1] == '[' ? before.find_first_of("@ABCDEFGHJKLMPSTXZfhlmnrsu", i + 2) : i + 1;
            i = end;
            text += '|';
            continue;
        }
        if (before[i] != '\r' && before[i] != '\n') text += before[i];
    }
    std::string words;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = std::min(text.find('|', start), text.size());
        std::string part = text.substr(start, end - start);
        if (!part.empty() && part.rfind("TOMRIX - ", 0) != 0 && part.rfind("Copyright", 0) != 0) {
            words += part + "\n";
        }
        start = end + 1;
    }
    EXPECT_EQ(words, "Can't open PG.DIR.\n") << session.raw_output;
    EXPECT_EQ(session.row(5), "Can't open PG.DIR: no page shows a directory entry.");
}

TEST_P(review_screen, rejected_keys_change_nothing) {
    write("1A2F.HOL", hole_text);
    terminal_session session(TOMRIX_BINARY, dir, GetParam());
    ASSERT_TRUE(session.wait_for_menu());
    std::vector<std::string> before;
    for (int r = 1; r <= GetParam(); ++r) before.push_back(session.row(r));
    // Each of these ends in, or holds, one of the letters C, D, F, Q.
    // clang-format off
    for (const char* keys : {"x", "\x1b[D", "\x1bOD", "\x1b[1;5C", "\x1b[[D", "\x1b" "d",
                             "\x1b[3~", "\x1bOQ", "\x1b[21~", "\xc3\x84"}) {
        // clang-format on
        session.send(keys);
    }
    // A lone ESC, told apart by the pause after it: past the second the
    // program waits (sooner, the letter after it would be Alt and a letter).
    // The pause is the behaviour, so it is a fixed time, counted from when
    // the program has read the ESC, with a second to spare on a busy machine.
    session.send("\x1b");
    ASSERT_TRUE(session.wait_for_keys_read());
    session.wait_until([] { return false; }, 2000);
    for (int r = 1; r <= GetParam(); ++r) EXPECT_EQ(session.row(r), before[r - 1]) << "row " << r;
    EXPECT_EQ(session.cursor_row(), 22);
    EXPECT_EQ(session.cursor_column(), 20);
    EXPECT_TRUE(exists("1A2F.HOL"));
    session.send("c");
    EXPECT_EQ(exit_status(session.wait_for_exit()), 0);
    expect_tally(session, tally::continued, 1);
    expect_tally(session, tally::deleted, 0);
}

// A station whose files have all arrived keeps its PG.DIR: its stale hole
// lists go. A folder without PG.DIR or a hole list is no station: nothing
// there is deleted, and the line under the message says where the run
// looked and how to name a station.
TEST_P(review_screen, no_hole_list) {
    for (bool station : {true, false}) {
        SCOPED_TRACE(station ? "with PG.DIR" : "without PG.DIR");
        clear_station();
        write("1A2F.OLH", "stale");
        if (station) write("PG.DIR", "");
        terminal_session session(TOMRIX_BINARY, dir, GetParam());
        int status = session.wait_for_exit();
        EXPECT_EQ(exit_status(status), 1);
        EXPECT_EQ(session.row(4), "No partially downloaded files exist.");
        if (station) {
            EXPECT_EQ(session.row(5), "Deleted at start: 1 stale .OLH file.");
        } else {
            std::string tail = dir.substr(dir.size() - std::min<std::size_t>(dir.size(), 20));
            EXPECT_EQ(session.row(5).rfind("No PG.DIR in ", 0), 0u) << session.row(5);
            EXPECT_NE(session.row(5).find(tail + "; -C DIR names a station."), std::string::npos)
                << session.row(5);
        }
        EXPECT_EQ(session.cursor_row(), 6);
        EXPECT_EQ(session.cursor_column(), 1);
        EXPECT_TRUE(same_modes(session.current_modes(), session.modes_before));
        EXPECT_EQ(exists("1A2F.OLH"), !station);
        expect_scroll_region_reset(session, GetParam());
    }
}

// A name without a file number has a page that no key answers: the tally
// counts it under the three others.
TEST_P(review_screen, the_tally_counts_the_names_skipped) {
    write("1A2F.HOL", hole_text);
    write("NOTES.HOL", hole_text);
    terminal_session session(TOMRIX_BINARY, dir, GetParam());
    ASSERT_TRUE(session.wait_for_menu());
    EXPECT_EQ(session.row(4), "Hole list 1 of 1.");
    session.send("c");
    EXPECT_EQ(exit_status(session.wait_for_exit()), 0);
    expect_summary(session, 1, 0, 0);
    EXPECT_EQ(session.row(20), "         Skipped:     1 (no file number: NOTES.HOL)");
    EXPECT_EQ(session.cursor_row(), 24);
    EXPECT_EQ(names(), (std::set<std::string>{"1A2F.HOL", "NOTES.HOL"}));
}

TEST_P(review_screen, error_message_and_key_prompt_under_the_prompt) {
    write("1A2F.HOL", hole_text);
    make_read_only("1A2F.HOL");
    terminal_session session(TOMRIX_BINARY, dir, GetParam());
    ASSERT_TRUE(session.wait_for_menu());
    session.send("d");
    ASSERT_TRUE(session.wait_for_text(24, "Hit any key to continue ..."));
    EXPECT_EQ(session.row(23), "Couldn't delete hole file! (read-only)");
    EXPECT_EQ(session.cursor_row(), 24);
    EXPECT_EQ(session.cursor_column(), 28);
    session.send("\x1b[A");  // a cursor key is a key here
    EXPECT_EQ(exit_status(session.wait_for_exit()), 0);
    expect_tally(session, tally::deleted, 0);
    EXPECT_TRUE(exists("1A2F.HOL"));
}

INSTANTIATE_TEST_SUITE_P(sizes, review_screen, ::testing::Values(25, 24));

TEST(review_screen_wide, nothing_drawn_past_column_80) {
    std::string dir = make_temp_dir();
    write_whole_file(dir + "/1A2F.HOL", hole_text);
    {
        terminal_session session(TOMRIX_BINARY, dir, 43, 132);
        ASSERT_TRUE(session.wait_for_menu());
        expect_menu(session);
        session.send("q");
        EXPECT_EQ(exit_status(session.wait_for_exit()), 0);
        expect_tally(session, tally::continued, 0);
        EXPECT_EQ(session.cursor_row(), 24);
        EXPECT_EQ(session.cursor_column(), 1);
        for (int r = 1; r <= 43; ++r) EXPECT_LE(session.row(r).size(), 80u) << "row " << r;
    }
    remove_tree(dir);
}

}  // namespace

namespace {

using review_run_ends = temp_station;

// Descriptors run out (RLIMIT_NOFILE): at the smallest limit the review
// starts under, the listing and PG.DIR can have a descriptor and no hole
// list can. That is the program's own want, not the file's state: no page
// offers D on the file; the tally, then the reason below it, status 1.
TEST_F(review_run_ends, running_out_of_descriptors_ends_the_walk) {
    write_two_hole_lists();
    write("PG.DIR", "");
    const std::map<std::string, std::string> before = station_snapshot(".");
    session_options options;
    bool reached = false;
    for (options.open_file_limit = 3; options.open_file_limit < 64 && !reached; ++options.open_file_limit) {
        SCOPED_TRACE("open file limit " + std::to_string(options.open_file_limit));
        terminal_session session(TOMRIX_BINARY, dir, options);
        int status = session.wait_for_exit();
        // Too few for the loader, or for the listing: one more.
        if (exit_status(status) == 127 || session.screen_contains("Can't read the station directory"))
            continue;
        reached = true;
        EXPECT_EQ(exit_status(status), 1);
        EXPECT_FALSE(session.screen_contains("C D F Q")) << "a page offered its menu";
        EXPECT_FALSE(session.screen_contains("Can't scan"));
        expect_tally(session, tally::continued, 0);
        expect_tally(session, tally::faked_out, 0);
        EXPECT_EQ(session.row(22),
                  "1A2F.HOL: can't open it: the program ran out of file descriptors or memory");
        EXPECT_TRUE(same_modes(session.current_modes(), session.modes_before));
    }
    EXPECT_TRUE(reached) << "no limit let the review list the station";
    EXPECT_EQ(station_snapshot("."), before);
}

// The station directory removed while the program is in it lists as
// empty; it is not an empty station.
TEST_F(review_run_ends, removed_station_directory_is_a_listing_failure) {
    ASSERT_EQ(mkdir("GONE", 0755), 0);
    session_options options;
    options.arguments = {"-c", "rmdir \"$PWD\" && exec '" + std::string(TOMRIX_BINARY) + "'"};
    terminal_session session("/bin/sh", dir + "/GONE", options);
    EXPECT_EQ(exit_status(session.wait_for_exit()), 1);
    EXPECT_EQ(session.row(4), "Can't read the station directory: it has been removed");
    EXPECT_FALSE(session.screen_contains("No partially downloaded files exist."));
}

// At 80x22 the window ends at row 22: the tally's rows below the counts
// reach it, and the line end after them scrolls the window, so that the
// shell's prompt comes on a row of its own.
TEST_F(review_run_ends, the_shell_prompt_never_lands_on_a_tally_row) {
    write("1A2F.HOL", hole_text);
    make_read_only("1A2F.HOL");
    write("XYZ.HOL", hole_text);
    write("9C15.OLH", "stale");
    write("PG.DIR", "");
    terminal_session session(TOMRIX_BINARY, dir, 22);
    ASSERT_TRUE(session.wait_for_menu());
    session.send("d");
    ASSERT_TRUE(session.wait_for_keys_read());
    session.send("x");
    EXPECT_EQ(exit_status(session.wait_for_exit()), 0);
    session.feed_emulator("$ ");
    EXPECT_EQ(session.row(19), "         Failed:      1 (D or F could not finish)");
    EXPECT_EQ(session.row(20), "         Skipped:     1 (no file number: XYZ.HOL)");
    EXPECT_EQ(session.row(21), "         Purged:      1 stale .OLH file at start");
    EXPECT_EQ(session.row(22), "$");
    EXPECT_EQ(session.row(1).rfind("TOMRIX - ", 0), 0u) << "the title scrolled";
}

}  // namespace
