// Keys in the double-byte and multibyte locales other than UTF-8, through
// the built program, each locale made here with localedef: a character
// whose second byte is a letter, cut by a real pause of 1.3 s, never acts,
// on a pseudo-terminal or through a pipe; the d after it deletes one file.
// The characters are ones the C library refuses (CP932's NEC row, a
// Big5-HKSCS character in plain Big5, unassigned pairs) or a valid one
// (GBK 81 44). Before, each of these deleted, faked out or quit.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/made_locale.h"
#include "support/program_run.h"
#include "support/program_under_test.h"
#include "support/temp_station.h"
#include "support/terminal_session.h"
#include "support/test_deadlines.h"

namespace {

struct multibyte_row {
    const char* name;
    const char* locale;   // as LC_ALL
    const char* source;   // localedef's input
    const char* charmap;  // and its charmap
    std::string before_pause;
    std::string after_pause;
};

// clang-format off
const multibyte_row multibyte_rows[] = {
    {"shift_jis_nec_row", "ja_JP.SJIS", "ja_JP", "SHIFT_JIS", "\x87", "D"},          // circled 5, CP932's
    {"shift_jis_ibm_extension", "ja_JP.SJIS", "ja_JP", "SHIFT_JIS", "\xfa", "F"},
    {"gbk_valid", "zh_CN.GBK", "zh_CN", "GBK", "\x81", "D"},
    {"gbk_unassigned", "zh_CN.GBK", "zh_CN", "GBK", "\xa1", "Q"},
    {"big5_hkscs_in_big5", "zh_TW.BIG5", "zh_TW", "BIG5", "\x88", "D"},
    {"big5_hkscs", "zh_HK.BIG5-HKSCS", "zh_HK", "BIG5-HKSCS", "\x88", "C"},
    {"euc_jp_letter_second", "ja_JP.EUC-JP", "ja_JP", "EUC-JP", "\xa1", "d"},
    {"euc_jp_ss3", "ja_JP.EUC-JP", "ja_JP", "EUC-JP", "\x8f", "DD"},
    {"euc_jp_8_bit_csi_after_a_lead", "ja_JP.EUC-JP", "ja_JP", "EUC-JP", "\xa1", "\x9b" "D"},  // left arrow
    {"gb18030_four_bytes", "zh_CN.GB18030", "zh_CN", "GB18030", "\x81\x30", "DD"},
    {"euc_tw_four_bytes", "zh_TW.EUC-TW", "zh_TW", "EUC-TW", "\x8e", "DFQ"},
};
// clang-format on

void PrintTo(const multibyte_row& row, std::ostream* out) { *out << row.name; }

const std::vector<std::string> hole_lists = {"1A2F.HOL", "2B04.HOL", "3C15.HOL"};

class multibyte_keys : public temp_station, public ::testing::WithParamInterface<multibyte_row> {
  protected:
    void SetUp() override {
        temp_station::SetUp();
        make_station();
    }

    void make_station() {
        clear_station();
        for (const std::string& hole_list : hole_lists) {
            write(hole_list, hole_text);
            write(hole_list.substr(0, 4) + ".ACT", "partial");
        }
    }

    // The row's locale, made; nothing where it cannot be (the test skips).
    std::optional<made_locale> row_locale() {
        const multibyte_row& row = GetParam();
        return make_locale(row.locale, row.source, row.charmap, why_not);
    }

    // Exactly one hole list is gone, with its act file; nothing else changed.
    void expect_one_deleted() {
        std::set<std::string> left = names();
        int deleted = 0;
        for (const std::string& hole_list : hole_lists) {
            bool gone = left.erase(hole_list) == 0;
            EXPECT_EQ(left.erase(hole_list.substr(0, 4) + ".ACT") == 0, gone) << hole_list;
            deleted += gone ? 1 : 0;
        }
        EXPECT_EQ(deleted, 1);
        EXPECT_EQ(left, std::set<std::string>{}) << "files made";
    }

    int hole_lists_left() {
        int left = 0;
        for (const std::string& hole_list : hole_lists) left += exists(hole_list) ? 1 : 0;
        return left;
    }

    std::string why_not;
};

// The character's bytes with no pause, and then cut by one, through a pipe:
// the letters after the lead never act, and d then deletes.
TEST_P(multibyte_keys, through_a_pipe_act_not) {
    std::optional<made_locale> locale = row_locale();
    if (!locale) GTEST_SKIP() << why_not;
    setenv("LOCPATH", locale->locpath.c_str(), 1);
    const multibyte_row& row = GetParam();
    for (int pause_ms : {0, 1300}) {
        SCOPED_TRACE("pause " + std::to_string(pause_ms) + " ms");
        make_station();
        std::vector<timed_keys> keys = {{0, row.before_pause}, {pause_ms, row.after_pause + "d"}};
        program_result run =
            run_with_keys(TOMRIX_BINARY, dir, "", {.keys_after_prompt = keys, .locale = locale->name});
        EXPECT_EQ(run.exit_status, 0) << run.errors;
        EXPECT_EQ(tallies_in(run.output), tally_text(0, 1, 0));
        expect_one_deleted();
    }
    unsetenv("LOCPATH");
}

// As a terminal sends it, cut by a real pause of 1.3 s.
TEST_P(multibyte_keys, on_a_terminal_act_not_after_a_pause) {
    std::optional<made_locale> locale = row_locale();
    if (!locale) GTEST_SKIP() << why_not;
    const multibyte_row& row = GetParam();
    session_options options;
    options.environment = {"LOCPATH=" + locale->locpath, "LC_ALL=" + locale->name};
    terminal_session session(TOMRIX_BINARY, dir, options);
    ASSERT_TRUE(session.wait_for_menu()) << session.raw_output;
    session.send(row.before_pause);
    ASSERT_TRUE(session.wait_for_keys_read());
    std::this_thread::sleep_for(std::chrono::milliseconds(1300));
    session.send(row.after_pause + "d");
    ASSERT_TRUE(session.wait_until([&] { return hole_lists_left() < 3; }));
    ASSERT_TRUE(session.wait_for_keys_read());
    session.send("q");
    ASSERT_TRUE(session.wait_for_text(tally_screen_row(tally::faked_out), tally_label(tally::faked_out)))
        << session.raw_output;
    EXPECT_EQ(exit_status(session.wait_for_exit()), 0);
    expect_summary(session, 0, 1, 0);
    expect_one_deleted();
}

auto row_name = [](const auto& row) { return std::string(row.param.name); };
INSTANTIATE_TEST_SUITE_P(rows, multibyte_keys, ::testing::ValuesIn(multibyte_rows), row_name);

}  // namespace
