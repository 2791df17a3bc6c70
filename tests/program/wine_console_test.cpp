// The Windows build on a pseudo-terminal under wine, whose console host draws
// the console on the terminal and turns the terminal's bytes into console key
// events. Runs when the tests drive the Windows build
// (TOMRIX_TEST_PLATFORM=windows; scripts/test_windows.sh does).
//
// The console's modes are seen only through wine. Its console host leaves
// the terminal in its line modes until the program first waits for a key,
// then turns echo and line editing off but keeps the terminal's signals:
// Ctrl-C reaches wine as SIGINT, which it passes on as the console's Ctrl-C
// event. A key that shows nothing and acts without Enter is the console's
// modes at work (echo and line input off); after the program the terminal's
// modes are as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>

#include "support/program_under_test.h"
#include "support/temp_station.h"
#include "support/terminal_session.h"
#include "support/test_deadlines.h"

namespace {

// Deadlines: wine starts slowly, the first time in a prefix most of all.
const int start_ms = scaled_deadline_ms(30000);
const int key_ms = default_deadline_ms();
// STATUS_CONTROL_C_EXIT as wine hands it to Linux: its low byte.
constexpr int control_c_status = 0xC000013A & 0xFF;

class wine_console : public temp_station {
  protected:
    void SetUp() override {
        temp_station::SetUp();
        if (platform_under_test() != "windows") GTEST_SKIP() << "drives the Windows build under wine";
        write("1A2F.HOL", hole_text);
        write("1A2F.ACT", "partial");
        write("2B04.HOL", hole_text);
    }

    session_options options() {
        session_options wine;
        wine.passed_through = {"WINEPREFIX", "WINEDEBUG", "HOME"};
        return wine;
    }

    std::vector<std::string> screen(const terminal_session& session) {
        std::vector<std::string> rows;
        for (int r = 1; r <= 25; ++r) rows.push_back(session.row(r));
        return rows;
    }

    // Lets the program take what wine's console host has read by now. A
    // fixed time, as nothing is to happen in it: a slow run cannot fail it.
    void settle(terminal_session& session, int ms) {
        EXPECT_TRUE(session.wait_for_keys_read());
        session.wait_until([] { return false; }, ms);
    }
};

// Wine's console host draws what changed a piece at a time: a page is
// whole once its prompt is, with the cursor after it.
bool prompt_shown(const terminal_session& session) {
    return session.row(22) == "         C D F Q :" && session.cursor_row() == 22 &&
           session.cursor_column() == 20;
}

TEST_F(wine_console, page_keys_and_the_tally) {
    terminal_session session(TOMRIX_BINARY, dir, options());
    ASSERT_TRUE(session.wait_until([&] { return prompt_shown(session); }, start_ms)) << session.raw_output;
    EXPECT_EQ(session.row(1).rfind("TOMRIX - ", 0), 0u);
    EXPECT_NE(session.row(2).find("MIT License"), std::string::npos);
    EXPECT_EQ(session.row(3), "");
    // Wine lists a directory in name order.
    EXPECT_EQ(session.row(7), "File Number: 1A2F");
    EXPECT_EQ(session.row(8), "     Length: 2000  (PG.DIR said -1)");
    expect_menu(session);
    // Wine's console host takes the terminal out of its line modes only once
    // the program waits for a key; a key typed before would be echoed.
    ASSERT_TRUE(session.wait_until([&] { return raw_modes(session.current_modes()); }, key_ms));
    std::vector<std::string> page = screen(session);

    // Not echoed; an arrow and F1, whole; then a left arrow whose bytes
    // come 400 ms apart, which wine passes on as Esc, '[' and 'D' events.
    session.send("x");
    session.send("\x1b[D");
    session.send("\x1bOP");
    for (const char* piece : {"\x1b", "[", "D"}) {
        session.send(piece);
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
    }
    settle(session, 1500);
    EXPECT_EQ(screen(session), page);
    EXPECT_TRUE(exists("1A2F.HOL"));
    EXPECT_TRUE(exists("1A2F.ACT"));

    session.send("d");
    ASSERT_TRUE(session.wait_until(
        [&] { return session.row(7) == "File Number: 2B04" && prompt_shown(session); }, key_ms));
    EXPECT_FALSE(exists("1A2F.HOL"));
    EXPECT_FALSE(exists("1A2F.ACT"));
    expect_menu(session);
    session.send("c");
    ASSERT_TRUE(
        session.wait_for_text(tally_screen_row(tally::faked_out), tally_line(tally::faked_out, 0), key_ms));
    expect_tally(session, tally::continued, 1);
    expect_tally(session, tally::deleted, 1);
    // TOMRIX is the only process on the console wine made for it, as when
    // started from Explorer: the tally waits for a key.
    ASSERT_TRUE(session.wait_until(
        [&] {
            return session.row(23) == "         Hit any key to continue ..." && session.cursor_column() == 37;
        },
        key_ms));
    session.send("\x1b[A");  // a cursor key is a key here
    EXPECT_EQ(exit_status(session.wait_for_exit(key_ms)), 0);
    expect_tally(session, tally::continued, 1);
    // cmd.exe's prompt starts where the cursor stands: at the next line's start.
    EXPECT_EQ(session.cursor_row(), 24);
    EXPECT_EQ(session.cursor_column(), 1);
    EXPECT_TRUE(same_modes(session.current_modes(), session.modes_before));
    EXPECT_EQ(names(), (std::set<std::string>{"2B04.HOL"}));
}

TEST_F(wine_console, control_c_ends_with_windows_status_and_touches_nothing) {
    terminal_session session(TOMRIX_BINARY, dir, options());
    ASSERT_TRUE(session.wait_until([&] { return prompt_shown(session); }, start_ms)) << session.raw_output;
    session.send("\x03");
    EXPECT_EQ(exit_status(session.wait_for_exit(key_ms)), control_c_status);
    EXPECT_TRUE(same_modes(session.current_modes(), session.modes_before));
    EXPECT_EQ(names(), (std::set<std::string>{"1A2F.HOL", "1A2F.ACT", "2B04.HOL"}));
}

// The size is known before anything is touched: on a 70x20 console the
// review is refused with status 3 and the stale OLD.OLH stays, whether
// tomrix.exe is started by itself or through cmd /c.
TEST_F(wine_console, too_small_at_start_is_refused_before_anything_is_touched) {
    write("OLD.OLH", "stale");
    std::set<std::string> before = names();
    // As cmd.exe is given it: the program's Unix path on wine's drive Z:.
    std::string program =
        std::getenv("TOMRIX_TEST_PROGRAM") != nullptr ? std::getenv("TOMRIX_TEST_PROGRAM") : "";
    std::string windows_program = "Z:" + program;
    std::replace(windows_program.begin(), windows_program.end(), '/', '\\');
    for (bool through_cmd : {false, true}) {
        SCOPED_TRACE(through_cmd ? "through cmd /c" : "by itself");
        session_options small = options();
        small.rows = 20;
        small.columns = 70;
        small.error_to_pipe = true;
        if (through_cmd) small.arguments = {"cmd", "/c", windows_program};
        terminal_session session(through_cmd ? "wine" : TOMRIX_BINARY, dir, small);
        EXPECT_EQ(exit_status(session.wait_for_exit(start_ms)), 3);
        EXPECT_NE(session.error_output.find("is 70x20; the review needs at least 80x22"), std::string::npos)
            << session.error_output;
        EXPECT_EQ(session.row(1), "") << "the console was drawn on";
        EXPECT_EQ(names(), before);
        EXPECT_TRUE(same_modes(session.current_modes(), session.modes_before));
    }
}

}  // namespace
