// Cursor and function keys whose bytes reach the program apart, with real
// pauses between them, through a pipe: none of their bytes is a letter. On
// the first version of TOMRIX each of these deleted, faked out or quit.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/program_under_test.h"
#include "support/temp_station.h"

namespace {

const std::string prompt = "C D F Q : ";

struct key_piece {
    int gap_ms;  // the pause before the piece
    std::string bytes;
};

struct timed_run {
    int exit_status = -1;
    std::string output;
    double cpu_seconds = 0;  // the program's, user and system
};

bool wait_for_output(int fd, std::string& output, const std::string& text, int timeout_ms) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (output.find(text) == std::string::npos) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
        char buffer[4096];
        ssize_t count = read(fd, buffer, sizeof buffer);
        if (count <= 0) return false;
        output.append(buffer, static_cast<std::size_t>(count));
    }
    return true;
}

// Runs the program in `dir`; once its first page is shown, sends each piece
// of keys after its pause, then ends the key input.
timed_run run_with_timed_keys(const std::string& dir, const std::vector<key_piece>& pieces) {
    int keys_pipe[2];
    int output_pipe[2];
    if (pipe(keys_pipe) != 0 || pipe(output_pipe) != 0) throw std::runtime_error("pipe");
    pid_t pid = fork();
    if (pid == 0) {
        dup2(keys_pipe[0], STDIN_FILENO);
        dup2(output_pipe[1], STDOUT_FILENO);
        int null_fd = open("/dev/null", O_WRONLY);
        dup2(null_fd, STDERR_FILENO);
        for (int fd : {keys_pipe[0], keys_pipe[1], output_pipe[0], output_pipe[1], null_fd}) close(fd);
        if (chdir(dir.c_str()) != 0) _exit(126);
        exec_program_under_test(TOMRIX_BINARY);
    }
    close(keys_pipe[0]);
    close(output_pipe[1]);
    signal(SIGPIPE, SIG_IGN);
    timed_run run;
    if (wait_for_output(output_pipe[0], run.output, prompt, 20000)) {
        for (const key_piece& piece : pieces) {
            std::this_thread::sleep_for(std::chrono::milliseconds(piece.gap_ms));
            std::size_t done = 0;
            while (done < piece.bytes.size()) {
                ssize_t written = write(keys_pipe[1], piece.bytes.data() + done, piece.bytes.size() - done);
                if (written <= 0) break;
                done += static_cast<std::size_t>(written);
            }
        }
    }
    close(keys_pipe[1]);
    char buffer[4096];
    ssize_t count;
    while ((count = read(output_pipe[0], buffer, sizeof buffer)) > 0) {
        run.output.append(buffer, static_cast<std::size_t>(count));
    }
    close(output_pipe[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (WIFEXITED(status)) run.exit_status = WEXITSTATUS(status);
    run.cpu_seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                      static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return run;
}

std::string tallies_in(const std::string& output) {
    std::string joined;
    for (const char* label : {"<C>ontinued: ", "<D>eleted:   ", "<F>aked out: "}) {
        std::size_t at = output.rfind(label);
        if (at == std::string::npos) return "no summary";
        std::size_t end = output.find_first_not_of("0123456789", at + std::string(label).size());
        if (!joined.empty()) joined += '|';
        joined += output.substr(at, end - at);
    }
    return joined;
}

const std::string continued_once = "<C>ontinued: 1|<D>eleted:   0|<F>aked out: 0";

struct split_key {
    const char* name;
    std::vector<key_piece> pieces;  // a key that is neither C, D, F nor Q
};

// Each deleted (D), faked out (F) or quit (Q) on the first version.
const split_key split_keys[] = {
    {"esc_150ms_bracket_D", {{0, "\x1b"}, {150, "[D"}}},                    // D
    {"esc_bracket_600ms_D", {{0, "\x1b["}, {600, "D"}}},                    // D
    {"esc_bracket_1_semicolon_600ms_5D", {{0, "\x1b[1;"}, {600, "5D"}}},    // D
    {"esc_150ms_OF", {{0, "\x1b"}, {150, "OF"}}},                           // F
    {"esc_O_600ms_Q", {{0, "\x1bO"}, {600, "Q"}}},                          // Q
    {"esc_700ms_bracket_D", {{0, "\x1b"}, {700, "[D"}}},                    // D
    {"esc_bracket_2s_D", {{0, "\x1b["}, {2000, "D"}}},                      // D
    {"linux_console_esc_bracket_bracket_1500ms_D", {{0, "\x1b[["}, {1500, "D"}}},  // D
    {"esc_O_2s_F", {{0, "\x1bO"}, {2000, "F"}}},                            // F
    {"esc_1500ms_bracket_D", {{0, "\x1b"}, {1500, "[D"}}},                  // D: past the second, still whole
    {"csi_8bit_D", {{0, "\x9b" "D"}}},                                      // D
    {"csi_8bit_600ms_1_semicolon_5_600ms_D", {{0, "\x9b"}, {600, "1;5"}, {600, "D"}}},  // D
    {"csi_utf8_D", {{0, "\xc2\x9b" "D"}}},                                  // D
    {"csi_utf8_split_600ms_9b_1500ms_D", {{0, "\xc2"}, {600, "\x9b"}, {1500, "D"}}},  // D
    {"ss3_8bit_F", {{0, "\x8f" "F"}}},                                      // F
    {"ss3_8bit_1500ms_Q", {{0, "\x8f"}, {1500, "Q"}}},                      // Q
    {"ss3_utf8_F", {{0, "\xc2\x8f" "F"}}},                                  // F
};

void PrintTo(const split_key& key, std::ostream* out) { *out << key.name; }

class split_keys_through_a_pipe : public temp_station, public ::testing::WithParamInterface<split_key> {};

TEST_P(split_keys_through_a_pipe, are_one_ignored_key) {
    write("1A2F.HOL", hole_text);
    write("1A2F.ACT", "partial");
    std::vector<key_piece> pieces = GetParam().pieces;
    pieces.push_back({100, "c"});  // then a real key
    timed_run run = run_with_timed_keys(dir, pieces);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(tallies_in(run.output), continued_once);
    EXPECT_EQ(names(), (std::set<std::string>{"1A2F.HOL", "1A2F.ACT"}));
}

INSTANTIATE_TEST_SUITE_P(rows, split_keys_through_a_pipe, ::testing::ValuesIn(split_keys),
                         [](const auto& row) { return std::string(row.param.name); });

using long_key_input = temp_station;

// 10 MB inside one unfinished sequence takes linear time (the first version
// took minutes), and the key after it still works.
TEST_F(long_key_input, ten_megabytes_of_one_unfinished_sequence) {
    write("1A2F.HOL", hole_text);
    write("1A2F.ACT", "partial");
    std::string parameters;
    while (parameters.size() < (10u << 20)) parameters += "1;";
    timed_run run = run_with_timed_keys(dir, {{0, "\x1b["}, {0, parameters}, {0, "D"}, {0, "d"}});
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(tallies_in(run.output), "<C>ontinued: 0|<D>eleted:   1|<F>aked out: 0");
    EXPECT_EQ(names(), std::set<std::string>{});
    std::printf("10 MB of one unfinished sequence: %.3f s of CPU\n", run.cpu_seconds);
}

}  // namespace
