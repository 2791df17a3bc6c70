// Cursor and function keys whose bytes reach the program apart, with real
// pauses between them, through a pipe: none of their bytes is a letter. On
// the first version of TOMRIX each of these deleted, faked out or quit.
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "support/program_run.h"
#include "support/temp_station.h"

namespace {

using key_piece = timed_keys;

// Runs the program in `dir` in a UTF-8 locale; once its first page is
// shown, sends each piece of keys after its pause, then ends the key input.
program_result run_with_timed_keys(const std::string& dir, const std::vector<key_piece>& pieces) {
    return run_with_keys(TOMRIX_BINARY, dir, "", {.keys_after_prompt = pieces, .locale = "C.UTF-8"});
}

const std::string continued_once = tally_text(1, 0, 0);

struct split_key {
    const char* name;
    std::vector<key_piece> pieces;  // a key that is neither C, D, F nor Q
};

// Each deleted (D), faked out (F) or quit (Q) on the first version.
// clang-format off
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
    {"esc_esc_bracket_D", {{0, "\x1b\x1b[D"}}},  // D, had the second ESC not been fed again
};
// clang-format on

void PrintTo(const split_key& key, std::ostream* out) { *out << key.name; }

class split_keys_through_a_pipe : public temp_station, public ::testing::WithParamInterface<split_key> {};

TEST_P(split_keys_through_a_pipe, are_one_ignored_key) {
    write("1A2F.HOL", hole_text);
    write("1A2F.ACT", "partial");
    std::vector<key_piece> pieces = GetParam().pieces;
    pieces.push_back({100, "c"});  // then a real key
    program_result run = run_with_timed_keys(dir, pieces);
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
    program_result run = run_with_timed_keys(dir, {{0, "\x1b["}, {0, parameters}, {0, "D"}, {0, "d"}});
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(tallies_in(run.output), tally_text(0, 1, 0));
    EXPECT_EQ(names(), std::set<std::string>{});
    std::printf("10 MB of one unfinished sequence: %.3f s of CPU\n", run.cpu_seconds);
}

}  // namespace
