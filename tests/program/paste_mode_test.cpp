// Bracketed paste on the keyboard's terminal: turned on before the first
// page, off on every way out, on again after fg; nothing of it when the
// keys come from a pipe. The raw output is read, since a terminal shows no
// trace of the mode: its sequences are what the terminal is told.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstddef>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/program_run.h"
#include "support/temp_station.h"
#include "support/terminal_session.h"
#include "support/test_deadlines.h"

namespace {

const std::string paste_on = "\x1b[?2004h";
const std::string paste_off = "\x1b[?2004l";

// Where each of the mode's sequences stands in `output`, in order: 'h' for
// on, 'l' for off.
std::string paste_mode_changes(const std::string& output) {
    std::string changes;
    for (std::size_t at = output.find("\x1b[?2004"); at != std::string::npos;
         at = output.find("\x1b[?2004", at + 1)) {
        changes += output.substr(at + 7, 1);
    }
    return changes;
}

class paste_mode : public temp_station {
  protected:
    void SetUp() override {
        temp_station::SetUp();
        write_two_hole_lists();
        before = names();
    }
    std::set<std::string> before;
};

TEST_F(paste_mode, on_before_the_first_page_off_after_the_last_byte) {
    struct way_out {
        const char* keys;
        bool keyboard_read_only;  // `tomrix </dev/tty`: the mode goes to the terminal all the same
    };
    for (way_out way : {way_out{"cc", false}, way_out{"q", false}, way_out{"cc", true}}) {
        SCOPED_TRACE(std::string(way.keys) + (way.keyboard_read_only ? ", keyboard read-only" : ""));
        session_options options;
        options.keyboard_read_only = way.keyboard_read_only;
        terminal_session session(TOMRIX_BINARY, dir, options);
        ASSERT_TRUE(session.wait_for_menu());
        std::size_t on = session.raw_output.find(paste_on);
        ASSERT_NE(on, std::string::npos);
        EXPECT_LT(on, session.raw_output.find("C D F Q :"));
        session.send(way.keys);
        EXPECT_EQ(exit_status(session.wait_for_exit()), 0);
        EXPECT_EQ(paste_mode_changes(session.raw_output), "hl");
        EXPECT_EQ(session.raw_output.rfind(paste_off), session.raw_output.size() - paste_off.size())
            << "bytes after the mode went off";
        EXPECT_TRUE(is_summary_row(session.row(tally_screen_row(tally::continued))));
    }
}

TEST_F(paste_mode, sigterm_in_the_middle_of_a_paste_turns_it_off) {
    terminal_session session(TOMRIX_BINARY, dir);
    ASSERT_TRUE(session.wait_for_menu());
    session.send("\x1b[200~cdfq CDFQ");
    ASSERT_TRUE(session.wait_for_keys_read());
    kill(session.pid, SIGTERM);
    session.wait_for_exit();
    EXPECT_EQ(paste_mode_changes(session.raw_output), "hl");
    EXPECT_TRUE(same_modes(session.current_modes(), session.modes_before));
    EXPECT_EQ(names(), before);
}

TEST_F(paste_mode, off_at_ctrl_z_on_again_after_fg) {
    session_options options;
    options.under_shell = true;
    terminal_session session(TOMRIX_BINARY, dir, options);
    ASSERT_TRUE(session.wait_for_menu());
    session.send("\x1a");
    ASSERT_TRUE(session.wait_for_stop());
    EXPECT_EQ(paste_mode_changes(session.raw_output), "hl");
    session.resume_in_foreground();
    ASSERT_TRUE(session.wait_until([&] { return paste_mode_changes(session.raw_output) == "hlh"; }));
    // A paste after fg is dropped whole: only the real d, after the quiet
    // gap that ends it, acts.
    session.send("\x1b[200~cfq\x1b[201~");
    ASSERT_TRUE(session.wait_for_keys_read());
    std::this_thread::sleep_for(std::chrono::milliseconds(scaled_deadline_ms(500)));
    session.send("d");
    ASSERT_TRUE(session.wait_for_keys_read());
    session.send("q");
    EXPECT_EQ(exit_status(session.wait_for_exit()), 0);
    EXPECT_EQ(paste_mode_changes(session.raw_output), "hlhl");
    expect_tally(session, tally::deleted, 1);
}

TEST_F(paste_mode, keys_on_a_pipe_set_nothing_and_a_paste_is_dropped) {
    program_result run =
        run_with_keys(TOMRIX_BINARY, dir, "",
                      {.keys_after_prompt = {{0, "\x1b[200~cdfq\x1b[201~"}, {scaled_deadline_ms(500), "c"}}});
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(paste_mode_changes(run.output), "");
    EXPECT_EQ(tallies_in(run.output), tally_text(1, 0, 0));
    EXPECT_EQ(names(), before);
}

// A paste that carries its own end mark, as tmux's paste-buffer -p passes
// it on: what follows it is dropped until the keys have been quiet for a
// moment, on a pipe too.
TEST_F(paste_mode, a_paste_holding_an_end_mark_acts_not_on_a_pipe) {
    // clang-format off
    for (std::string paste : {"\x1b[200~x\x1b[201~ddq\x1b[201~", "\x1b[200~x\x9b" "201~ddq\x1b[201~"}) {
        // clang-format on
        program_result run = run_with_keys(
            TOMRIX_BINARY, dir, "", {.keys_after_prompt = {{0, paste}, {scaled_deadline_ms(500), "c"}}});
        EXPECT_EQ(run.exit_status, 0);
        EXPECT_EQ(tallies_in(run.output), tally_text(1, 0, 0));
        EXPECT_EQ(names(), before);
    }
}

}  // namespace
