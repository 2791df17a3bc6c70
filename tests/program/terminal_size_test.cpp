// Terminals smaller than the page, and terminals that change size while the
// program runs: the page is drawn again, or only a line asking for a larger
// terminal; no key but Q acts while it is too small.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include "support/temp_station.h"
#include "support/terminal_session.h"

namespace {

// Only the first row holds text.
bool shows_only_the_size_line(const terminal_session& session, int rows) {
    if (session.row(1).find("80x22") == std::string::npos) return false;
    for (int r = 2; r <= rows; ++r) {
        if (!session.row(r).empty()) return false;
    }
    return true;
}

struct size_case {
    int rows;
    int columns;
};

class terminal_size : public temp_station {
  protected:
    void SetUp() override {
        temp_station::SetUp();
        write_two_hole_lists();
        write("9C15.OLH", "stale");
    }
    std::set<std::string> all_files() { return {"1A2F.HOL", "1A2F.ACT", "2B04.HOL", "9C15.OLH"}; }
};

TEST_F(terminal_size, too_small_at_start_says_so_and_touches_nothing) {
    for (size_case size : {size_case{21, 80}, size_case{25, 79}, size_case{20, 80}, size_case{10, 40}}) {
        SCOPED_TRACE(std::to_string(size.columns) + "x" + std::to_string(size.rows));
        session_options options;
        options.rows = size.rows;
        options.columns = size.columns;
        options.error_to_pipe = true;
        terminal_session session(TOMRIX_BINARY, dir, options);
        EXPECT_EQ(exit_status(session.wait_for_exit()), 3);
        EXPECT_NE(session.error_output.find(std::to_string(size.columns) + "x" + std::to_string(size.rows)),
                  std::string::npos)
            << session.error_output;
        EXPECT_NE(session.error_output.find("80x22"), std::string::npos) << session.error_output;
        EXPECT_EQ(session.raw_output, "") << "the terminal was drawn on";
        EXPECT_TRUE(same_modes(session.current_modes(), session.modes_before));
        EXPECT_EQ(names(), all_files());
    }
}

// 80x22 is the smallest terminal that holds the menu and the prompt; the
// summary's cursor row is moved up to the window's last row, which is the
// terminal's: after exit the cursor goes only to column 1, nothing scrolls.
TEST_F(terminal_size, smallest_terminal_holds_the_page) {
    terminal_session session(TOMRIX_BINARY, dir, 22, 80);
    ASSERT_TRUE(session.wait_for_menu());
    EXPECT_EQ(session.row(7).rfind("File Number: ", 0), 0u);
    EXPECT_EQ(session.row(17), "         <C>ontinue to receive this file (TOMRIX does nothing)");
    EXPECT_EQ(session.row(20), "         <Q>uit TOMRIX");
    EXPECT_EQ(session.row(21), "");
    EXPECT_EQ(session.row(22), "         C D F Q :");
    EXPECT_EQ(session.cursor_column(), 20);
    EXPECT_FALSE(exists("9C15.OLH"));
    session.send("q");
    EXPECT_EQ(exit_status(session.wait_for_exit()), 0);
    EXPECT_EQ(session.row(1).rfind("TOMRIX - ", 0), 0u);
    expect_tally(session, tally::faked_out, 0);
    EXPECT_EQ(session.cursor_row(), 22);
    EXPECT_EQ(session.cursor_column(), 1);
}

// Each new size lands on a screen the terminal has wiped, so only a redraw
// brings the page back.
TEST_F(terminal_size, resize_draws_the_page_again_and_keys_still_act) {
    terminal_session session(TOMRIX_BINARY, dir);
    ASSERT_TRUE(session.wait_for_menu());
    std::vector<std::string> page = screen_rows(session, 25);
    for (size_case size : {size_case{30, 100}, size_case{22, 80}, size_case{25, 80}}) {
        SCOPED_TRACE(std::to_string(size.columns) + "x" + std::to_string(size.rows));
        session.feed_emulator("\x1b[H\x1b[2J");
        session.resize(size.rows, size.columns);
        std::vector<std::string> expected(page.begin(), page.begin() + std::min(size.rows, 25));
        expected.resize(static_cast<std::size_t>(size.rows));
        ASSERT_TRUE(session.wait_until([&] { return screen_rows(session, size.rows) == expected; }))
            << "the page was not drawn again";
        EXPECT_EQ(session.cursor_row(), 22);
        EXPECT_EQ(session.cursor_column(), 20);
    }
    std::string first = session.row(7);
    session.send("c");
    ASSERT_TRUE(session.wait_until([&] { return session.row(7) != first && session.row(7) != ""; }));
    session.send("q");
    EXPECT_EQ(exit_status(session.wait_for_exit()), 0);
    expect_tally(session, tally::continued, 1);
    EXPECT_EQ(names(), (std::set<std::string>{"1A2F.HOL", "1A2F.ACT", "2B04.HOL"}));
}

// Too small, C D F and every other key are dropped, not kept for later;
// back at a good size the page is there again and its keys act.
TEST_F(terminal_size, too_small_while_running_shows_one_line_and_only_q_acts) {
    terminal_session session(TOMRIX_BINARY, dir);
    ASSERT_TRUE(session.wait_for_menu());
    std::vector<std::string> page = screen_rows(session, 25);
    const std::set<std::string> files = names();
    for (size_case size : {size_case{25, 60}, size_case{20, 80}}) {
        SCOPED_TRACE(std::to_string(size.columns) + "x" + std::to_string(size.rows));
        session.resize(size.rows, size.columns);
        ASSERT_TRUE(session.wait_until([&] { return shows_only_the_size_line(session, size.rows); }))
            << session.row(1);
        session.send("cdfx\x1b[A\r ");
        ASSERT_TRUE(session.wait_for_keys_read());
        // Nothing is to happen; give it the time to do something wrong.
        EXPECT_FALSE(session.wait_until([&] { return !shows_only_the_size_line(session, size.rows); }, 300));
        EXPECT_EQ(session.wait_for_exit(0), -1);
        EXPECT_EQ(names(), files);
        session.resize(25, 80);
        ASSERT_TRUE(session.wait_until([&] { return screen_rows(session, 25) == page; }));
    }
    session.resize(21, 80);
    ASSERT_TRUE(session.wait_until([&] { return shows_only_the_size_line(session, 21); }));
    session.send("q");
    EXPECT_EQ(exit_status(session.wait_for_exit()), 0);
    // The tally is drawn all the same, as far as the terminal holds it.
    EXPECT_EQ(session.row(1).rfind("TOMRIX - ", 0), 0u);
    expect_tally(session, tally::continued, 0);
    expect_tally(session, tally::faked_out, 0);
    EXPECT_TRUE(same_modes(session.current_modes(), session.modes_before));
    EXPECT_EQ(names(), files);
}

// Made too small during the walk, Q at the size line ends the run with the
// tally as plain lines below that line, nothing drawn past the screen's
// rows or columns, and the shell's prompt under them: at 60x15, where the
// rows are past the screen, and at 80x21 where a failed D's row and the
// Purged row take the screen's last row, on which the summary's cursor row
// (below the screen) would leave the prompt.
TEST_F(terminal_size, too_small_for_the_tally_at_q_it_is_written_as_plain_lines) {
    struct small_end_case {
        size_case size;
        const char* keys;  // on the first page
        std::vector<std::string> rows;
    };
    const std::string purged = "         Purged:      1 stale .OLH file at start";
    const small_end_case cases[] = {
        {{15, 60},
         "c",
         {tally_row_text(tally::continued, 1), tally_row_text(tally::deleted, 0),
          tally_row_text(tally::faked_out, 0), purged}},
        {{21, 80},
         "dx",
         {tally_row_text(tally::continued, 0), tally_row_text(tally::deleted, 0),
          tally_row_text(tally::faked_out, 0), "         Failed:      1 (D or F could not finish)", purged}},
    };
    for (const small_end_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size.columns) + "x" + std::to_string(c.size.rows));
        clear_station();
        write_two_hole_lists();
        write("9C15.OLH", "stale");
        make_read_only("1A2F.HOL");
        terminal_session session(TOMRIX_BINARY, dir);
        ASSERT_TRUE(session.wait_for_menu());
        session.send(c.keys);
        ASSERT_TRUE(session.wait_for_text(4, "Hole list 2 of 2."));
        session.resize(c.size.rows, c.size.columns);
        ASSERT_TRUE(session.wait_until([&] { return shows_only_the_size_line(session, c.size.rows); }))
            << session.row(1);
        session.send("q");
        EXPECT_EQ(exit_status(session.wait_for_exit()), 0);
        EXPECT_EQ(session.row(1), "Please make the terminal at least 80x22 (Q quits).");
        int row = 2;
        for (const std::string& text : c.rows) EXPECT_EQ(session.row(row++), text) << "row " << row - 1;
        for (int empty = row; empty <= c.size.rows; ++empty)
            EXPECT_EQ(session.row(empty), "") << "row " << empty;
        EXPECT_EQ(session.cursor_row(), row);
        EXPECT_EQ(session.cursor_column(), 1);
        EXPECT_TRUE(same_modes(session.current_modes(), session.modes_before));
    }
}

// At the key prompt after an error Q goes on, as any key does there, but the
// next page waits unseen until the terminal is large enough.
TEST_F(terminal_size, too_small_at_the_key_prompt_draws_nothing_until_larger) {
    make_read_only("1A2F.HOL");
    make_read_only("2B04.HOL");
    terminal_session session(TOMRIX_BINARY, dir);
    ASSERT_TRUE(session.wait_for_menu());
    std::string first = session.row(7);
    session.send("d");
    ASSERT_TRUE(session.wait_for_text(24, "Hit any key to continue ..."));
    session.resize(20, 80);
    ASSERT_TRUE(session.wait_until([&] { return shows_only_the_size_line(session, 20); }));
    session.send("q");
    ASSERT_TRUE(session.wait_for_keys_read());
    // Nothing is to happen in the next 300 ms: a slow run only makes it truer.
    EXPECT_FALSE(session.wait_until([&] { return !shows_only_the_size_line(session, 20); }, 300));
    session.resize(25, 80);
    ASSERT_TRUE(session.wait_for_menu());
    EXPECT_NE(session.row(7), first);
    EXPECT_EQ(session.row(7).rfind("File Number: ", 0), 0u);
    EXPECT_EQ(session.row(24), "");
    session.send("q");
    EXPECT_EQ(exit_status(session.wait_for_exit()), 0);
    expect_tally(session, tally::deleted, 0);
    EXPECT_TRUE(exists("1A2F.HOL") && exists("2B04.HOL") && exists("1A2F.ACT"));
}

// A resize while a cursor key is half read does not split it: its final
// byte is no D.
TEST_F(terminal_size, resize_in_the_middle_of_a_key_keeps_the_key_whole) {
    terminal_session session(TOMRIX_BINARY, dir);
    ASSERT_TRUE(session.wait_for_menu());
    std::vector<std::string> page = screen_rows(session, 25);
    session.send("\x1b[1;5");
    ASSERT_TRUE(session.wait_for_keys_read());
    session.feed_emulator("\x1b[H\x1b[2J");
    session.resize(26, 80);
    ASSERT_TRUE(session.wait_until([&] { return screen_rows(session, 25) == page; }));
    session.send("D");
    session.send("q");
    EXPECT_EQ(exit_status(session.wait_for_exit()), 0);
    expect_tally(session, tally::deleted, 0);
    EXPECT_TRUE(exists("1A2F.HOL") && exists("2B04.HOL"));
}

}  // namespace
