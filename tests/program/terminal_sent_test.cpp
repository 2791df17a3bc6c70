// What a terminal sends by itself, with letters inside: replies in control
// strings, old-style mouse reports, SS3 with parameters, pastes. None of it
// acts, through a pipe (in a UTF-8 and a single-byte locale), on a
// pseudo-terminal, or split with a long pause; and a real d right after it
// (after a paste, once the quiet gap has passed) deletes exactly one file.
// On the first version each of these deleted, faked out, continued or quit.
#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "support/program_run.h"
#include "support/program_under_test.h"
#include "support/terminal_session.h"
#include "support/test_deadlines.h"
#include "support/three_hole_lists.h"

#include <chrono>
#include <thread>

namespace {

struct terminal_sent {
    const char* name;
    std::string bytes;
    std::size_t split;  // the worst place to cut it: the bytes before it come first
    // Wine's console host, on a pseudo-terminal, decodes the terminal's bytes
    // as UTF-8 and gives U+FFFD for a raw C1 byte, and it takes the paste
    // marks itself (passing on only empty key events): the letters inside
    // then reach tomrix.exe as typed keys, which nothing can tell apart.
    bool reaches_a_wine_console = true;
    // The pseudo-terminal is left stripping the eighth bit (stty istrip).
    bool strips_eighth_bit = false;
    // Valid UTF-8 that cannot be told from typing in a UTF-8 locale: only
    // in a single-byte one is it a letter and an 8-bit control.
    bool single_byte_locale_only = false;
};

// clang-format off
const terminal_sent terminal_sent_rows[] = {
    {"osc_reply_st", "\x1b]11;rgb:ffff/ffff/ffff\x1b\\", 1},
    {"osc_reply_bel", "\x1b]11;rgb:1d1d/2020/2121\x07", 1},
    {"dcs_reply", "\x1bP1+r636f6c73=3830\x1b\\", 1},
    {"apc", "\x1b_CDFQ cdfq\x1b\\", 1},
    {"pm", "\x1b^CDFQ cdfq\x1b\\", 1},
    {"sos", "\x1bXCDFQ cdfq\x1b\\", 1},
    {"osc_8bit", "\x9d" "CDFQ cdfq\x9c", 1, false},
    {"dcs_8bit", "\x90" "CDFQ cdfq\x9c", 1, false},
    {"apc_8bit", "\x9f" "CDFQ cdfq\x9c", 1, false},
    {"pm_8bit", "\x9e" "CDFQ cdfq\x9c", 1, false},
    {"sos_8bit", "\x98" "CDFQ cdfq\x9c", 1, false},
    {"osc_utf8", "\xc2\x9d" "CDFQ cdfq\xc2\x9c", 2},
    {"dcs_utf8", "\xc2\x90" "CDFQ cdfq\xc2\x9c", 2},
    {"apc_utf8", "\xc2\x9f" "CDFQ cdfq\xc2\x9c", 2},
    {"pm_utf8", "\xc2\x9e" "CDFQ cdfq\xc2\x9c", 2},
    {"sos_utf8", "\xc2\x98" "CDFQ cdfq\xc2\x9c", 2},
    {"osc_title_holding_c5_9c", "\x1b]2;\xc5\x9c" "CDFQ\x07", 5},
    // X10 clicks at the columns of C, D, F and Q (32 + column), Shift-wheel
    // (button byte d), and a UTF-8 report whose row is D (row 36).
    {"mouse_click_column_35", "\x1b[M C*", 3},
    {"mouse_click_column_36", "\x1b[M D*", 3},
    {"mouse_click_column_38", "\x1b[M F*", 4},
    {"mouse_click_column_49", "\x1b[M Q*", 3},
    {"mouse_shift_wheel", "\x1b[Md**", 3},
    {"mouse_utf8_row_36", "\x1b[M \xc3\x80" "D", 5},
    {"ss3_shift_f2", "\x1bO2Q", 3},
    {"ss3_ctrl_left", "\x1bO1;5D", 4},
    {"paste", "\x1b[200~CDFQ cdfq\r\x1b[201~", 6, false},
    {"paste_end_mark_cut", "\x1b[200~CDFQ cdfq\r\x1b[201~", 19, false},
    {"paste_8bit_marks", "\x9b" "200~CDFQ cdfq\r\x9b" "201~", 14, false},
    {"paste_utf8_marks", "\xc2\x9b" "200~CDFQ cdfq\r\xc2\x9b" "201~", 16},
    // A C0 control inside CSI, and C1 controls inside a title (NEL as
    // U+0085, a raw CSI, CP1252 quotes and ellipsis): the rest is no key.
    {"cr_inside_csi", "\x1b[1;\r5D", 4},
    {"osc_title_holding_nel", "\x1b]2;a\xc2\x85" "CDFQ cdfq\x1b\\", 6},
    {"osc_title_holding_8bit_csi", "\x1b]2;a\x9b" "CDFQ cdfq\x07", 6, false},
    {"osc_title_in_cp1252", "\x1b]2;\x93" "CD\x94\x85" "FQ\x07", 5, false},
    // A stripped Ā (C4 80) would be D and NUL.
    {"a_macron_on_a_stripping_terminal", "\xc4\x80", 1, true, true},
    // A Latin-1 terminal sending 8-bit controls: a letter that looks like a
    // UTF-8 lead byte, then Left, two X10 reports at a high position, a
    // letter and an OSC reply.
    {"latin1_e_acute_then_8bit_left", "\xe9\x9b" "D", 2, false},
    {"mouse_8bit_reports_high_position", "\x9bM D\xc3\x9bM#D\xc3", 5, false},
    {"latin1_a_tilde_then_8bit_osc", "\xc3\x9d" "0;dfq\x9c", 2, false, false, true},
};
// clang-format on

// A key after a paste waits for the quiet gap that ends it, and longer.
bool ends_a_paste(const terminal_sent& row) { return row.bytes.find("201~") != std::string::npos; }
int pause_after_paste_ms() { return scaled_deadline_ms(500); }

// The locales a piped row runs in: the Windows build reads piped keys as
// UTF-8 whatever the locale.
std::vector<std::string> locales_for(const terminal_sent& row) {
    if (platform_under_test() == "windows") return {""};
    if (row.single_byte_locale_only) return {"C"};
    return {"C.UTF-8", "C"};
}

void PrintTo(const terminal_sent& row, std::ostream* out) { *out << row.name; }

class terminal_sent_test : public three_hole_lists, public ::testing::WithParamInterface<terminal_sent> {};

using terminal_sent_through_a_pipe = terminal_sent_test;

TEST_P(terminal_sent_through_a_pipe, acts_not) {
    const terminal_sent& row = GetParam();
    if (platform_under_test() == "windows" && row.single_byte_locale_only)
        GTEST_SKIP() << "keys are UTF-8 there";
    for (const std::string& locale : locales_for(row)) {
        SCOPED_TRACE("LC_ALL=" + locale);
        make_station();
        std::vector<timed_keys> keys = {{0, row.bytes + "d"}};
        if (ends_a_paste(row)) keys = {{0, row.bytes}, {pause_after_paste_ms(), "d"}};
        program_result run =
            run_with_keys(TOMRIX_BINARY, dir, "", {.keys_after_prompt = keys, .locale = locale});
        // A status that is not the program's (under load wine has ended a
        // whole run with 127, and a start with 1) shows with standard error.
        EXPECT_EQ(run.exit_status, 0) << run.errors;
        EXPECT_EQ(tallies_in(run.output), tally_text(0, 1, 0));
        expect_one_deleted();
    }
}

// The bytes before the worst place, a pause of 1.4 s (past the second that
// tells a lone ESC, so the wait is the behaviour under test), the rest.
using terminal_sent_split = terminal_sent_test;

TEST_P(terminal_sent_split, acts_not_after_a_long_pause) {
    const terminal_sent& row = GetParam();
    if (platform_under_test() == "windows" && row.single_byte_locale_only)
        GTEST_SKIP() << "keys are UTF-8 there";
    for (const std::string& locale : locales_for(row)) {
        SCOPED_TRACE("LC_ALL=" + locale);
        make_station();
        int pause_before_key = ends_a_paste(row) ? pause_after_paste_ms() : 0;
        program_result run = run_with_keys(TOMRIX_BINARY, dir, "",
                                           {.keys_after_prompt = {{0, row.bytes.substr(0, row.split)},
                                                                  {1400, row.bytes.substr(row.split)},
                                                                  {pause_before_key, "d"}},
                                            .locale = locale});
        EXPECT_EQ(run.exit_status, 0) << run.errors;
        EXPECT_EQ(tallies_in(run.output), tally_text(0, 1, 0));
        expect_one_deleted();
    }
}

// On a pseudo-terminal, under wine for the Windows build (its console host
// turns the bytes into console key events).
using terminal_sent_on_a_terminal = terminal_sent_test;

TEST_P(terminal_sent_on_a_terminal, acts_not) {
    bool wine = platform_under_test() == "windows";
    session_options options;
    if (wine) options.passed_through = {"WINEPREFIX", "WINEDEBUG", "HOME"};
    if (GetParam().strips_eighth_bit) options.input_flags_set = ISTRIP;
    // Valid UTF-8 in a UTF-8 locale: in C, a single-byte locale that every
    // system has, it is a letter and an 8-bit control.
    if (GetParam().single_byte_locale_only) {
        if (wine) GTEST_SKIP() << "keys are UTF-8 there";
        options.environment.push_back("LC_ALL=C");
    }
    // Deadlines for what must happen, stretched for a slow suite: wine can
    // take long to start a program on a busy machine.
    const int start_ms = scaled_deadline_ms(wine ? 30000 : 5000);
    const int key_ms = scaled_deadline_ms(wine ? 10000 : 5000);
    if (wine && !GetParam().reaches_a_wine_console) GTEST_SKIP() << "wine's console host changes it";
    terminal_session session(TOMRIX_BINARY, dir, options);
    ASSERT_TRUE(session.wait_for_menu(start_ms)) << session.raw_output;
    // Wine's console host takes the terminal out of its line modes only once
    // the program waits for a key.
    ASSERT_TRUE(session.wait_until([&] { return raw_modes(session.current_modes()); }, key_ms));
    if (ends_a_paste(GetParam())) {
        session.send(GetParam().bytes);
        ASSERT_TRUE(session.wait_for_keys_read(key_ms));
        std::this_thread::sleep_for(std::chrono::milliseconds(pause_after_paste_ms()));
        session.send("d");
    } else {
        session.send(GetParam().bytes + "d");
    }
    ASSERT_TRUE(session.wait_until([&] { return hole_lists_left() < 3; }, key_ms));
    ASSERT_TRUE(session.wait_for_keys_read(key_ms));
    session.send("q");
    ASSERT_TRUE(
        session.wait_for_text(tally_screen_row(tally::faked_out), tally_label(tally::faked_out), key_ms))
        << session.raw_output;
    // Alone on the console wine made for it, the tally waits for a key.
    if (wine) {
        ASSERT_TRUE(session.wait_for_text(23, "Hit any key", key_ms));
        session.send("x");
    }
    // A status that is not the program's (under load wine has ended a whole
    // run with 127) shows with what was written on the terminal.
    EXPECT_EQ(exit_status(session.wait_for_exit(key_ms)), 0) << session.raw_output;
    expect_summary(session, 0, 1, 0);
    expect_one_deleted();
    if (GetParam().strips_eighth_bit) {
        EXPECT_TRUE(same_modes(session.current_modes(), session.modes_before)) << "ISTRIP given back";
    }
}

auto row_name = [](const auto& row) { return std::string(row.param.name); };
INSTANTIATE_TEST_SUITE_P(rows, terminal_sent_through_a_pipe, ::testing::ValuesIn(terminal_sent_rows),
                         row_name);
INSTANTIATE_TEST_SUITE_P(rows, terminal_sent_split, ::testing::ValuesIn(terminal_sent_rows), row_name);
INSTANTIATE_TEST_SUITE_P(rows, terminal_sent_on_a_terminal, ::testing::ValuesIn(terminal_sent_rows),
                         row_name);

}  // namespace
