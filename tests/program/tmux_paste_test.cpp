// Pastes through a real tmux pane, `tmux paste-buffer -p`, whose buffer
// holds an end mark of its own: tmux passes it on inside its own marks, so
// the rest of the buffer comes after an end mark. None of it acts, also
// when the fake end mark falls at the end of the first 4 KB the program
// reads; the page still waits, and a key typed after a pause acts.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/program_under_test.h"
#include "support/tally_rows.h"
#include "support/temp_station.h"
#include "support/test_deadlines.h"

namespace {

std::string shell_quoted(const std::string& word) {
    std::string quoted = "'";
    for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

struct tmux_paste_case {
    const char* name;
    std::string buffer;
};

void PrintTo(const tmux_paste_case& row, std::ostream* out) { *out << row.name; }

std::vector<tmux_paste_case> paste_cases() {
    // 24 KB whose end mark comes at byte 4,090: with tmux's start mark
    // before it, the mark is cut by the end of the first 4 KB read.
    std::string large(4090, 'x');
    large += "\x1b[201~ddq";
    while (large.size() < 24 * 1024) large += "cdfq CDFQ ";
    // clang-format off
    return {
        {"seven_bit_end_mark", "x\x1b[201~ddq"},
        {"eight_bit_end_mark", "x\x9b" "201~ddq"},
        {"end_mark_at_4090_of_24k", large},
    };
    // clang-format on
}

class tmux_paste : public temp_station, public ::testing::WithParamInterface<tmux_paste_case> {
  protected:
    void SetUp() override {
        if (platform_under_test() == "windows") GTEST_SKIP() << "tmux runs Linux programs";
        if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
        temp_station::SetUp();
        write("1A2F.HOL", hole_text);
        write("1A2F.ACT", "partial");
        write("2B04.HOL", hole_text);
        write("2B04.ACT", "partial");
        before = names();
        char made[] = "/tmp/tomrix-tmux.XXXXXX";
        ASSERT_NE(mkdtemp(made), nullptr);
        tmux_dir = made;
        std::string command;
        for (const std::string& word : program_command(TOMRIX_BINARY)) command += " " + shell_quoted(word);
        ASSERT_EQ(tmux("new-session -d -x 80 -y 25 -c " + shell_quoted(dir) + " " +
                       shell_quoted("LC_ALL=C.UTF-8 exec" + command) + " \\; set-option remain-on-exit on"),
                  "");
    }

    void TearDown() override {
        if (!tmux_dir.empty()) {
            tmux("kill-server");
            std::filesystem::remove_all(tmux_dir);
        }
        if (!dir.empty()) temp_station::TearDown();
    }

    // Runs a tmux command on this test's own server; what it printed.
    std::string tmux(const std::string& arguments) {
        std::string command = "TERM=xterm tmux -S " + shell_quoted(tmux_dir + "/socket") + " -f /dev/null " +
                              arguments + " 2>&1";
        std::string output;
        FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr) return "popen failed";
        char buffer[4096];
        for (std::size_t count; (count = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            output.append(buffer, count);
        pclose(pipe);
        return output;
    }

    std::string screen() { return tmux("capture-pane -p"); }

    bool wait_for_screen(const std::string& text) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(default_deadline_ms());
        while (screen().find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    // Until the program has read every byte tmux wrote to its terminal (or
    // has ended, and its terminal with it).
    bool wait_for_keys_read() {
        std::string tty = tmux("display-message -p '#{pane_tty}'");
        while (!tty.empty() && (tty.back() == '\n' || tty.back() == ' ')) tty.pop_back();
        int fd = open(tty.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
        if (fd < 0) return true;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(default_deadline_ms());
        int unread = -1;
        while ((ioctl(fd, FIONREAD, &unread) != 0 || unread != 0) &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        close(fd);
        return unread == 0;
    }

    std::set<std::string> before;
    std::string tmux_dir;
};

TEST_P(tmux_paste, a_buffer_holding_an_end_mark_acts_not) {
    ASSERT_TRUE(wait_for_screen("C D F Q :")) << screen();
    ASSERT_NE(screen().find("File Number: 1A2F"), std::string::npos) << screen();
    std::string buffer_file = tmux_dir + "/buffer";
    std::ofstream(buffer_file, std::ios::binary) << GetParam().buffer;
    ASSERT_EQ(tmux("load-buffer -b pasted " + shell_quoted(buffer_file)), "");
    ASSERT_EQ(tmux("paste-buffer -p -b pasted"), "");
    ASSERT_TRUE(wait_for_keys_read());
    // Past the quiet gap after the paste, and more.
    std::this_thread::sleep_for(std::chrono::milliseconds(scaled_deadline_ms(500)));
    EXPECT_EQ(names(), before) << "a file changed";
    EXPECT_EQ(tmux("display-message -p '#{pane_dead}'"), "0\n") << "the program ended";
    std::string shown = screen();
    EXPECT_NE(shown.find("File Number: 1A2F"), std::string::npos) << shown;
    EXPECT_NE(shown.find("C D F Q :"), std::string::npos) << shown;
    // A key typed now continues to the next page.
    ASSERT_EQ(tmux("send-keys c"), "");
    ASSERT_TRUE(wait_for_screen("File Number: 2B04")) << screen();
    ASSERT_EQ(tmux("send-keys q"), "");
    ASSERT_TRUE(wait_for_screen(tally_label(tally::faked_out))) << screen();
    shown = screen();
    EXPECT_NE(shown.find(tally_line(tally::continued, 1)), std::string::npos) << shown;
    EXPECT_NE(shown.find(tally_line(tally::deleted, 0)), std::string::npos) << shown;
    EXPECT_NE(shown.find(tally_line(tally::faked_out, 0)), std::string::npos) << shown;
    EXPECT_EQ(names(), before);
}

INSTANTIATE_TEST_SUITE_P(buffers, tmux_paste, ::testing::ValuesIn(paste_cases()),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
