// The program's actions on a station directory, keys given through a pipe.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>

#include "support/program_run.h"
#include "support/program_under_test.h"
#include "support/tally_rows.h"
#include "support/temp_station.h"
#include "support/test_platform.h"

namespace {

struct action_case {
    const char* name;
    std::function<void()> lay_out;
    std::string keys;
    std::map<std::string, std::string> files_after;  // every entry left, with content
    std::string tallies;
    std::vector<std::string> messages;
    // Wine shows a symbolic link or a FIFO as a plain file.
    bool linux_only = false;
};

using file_actions = temp_station;

TEST_F(file_actions, each_choice_touches_only_its_files) {
    const std::string h = hole_text;
    // clang-format off
    const action_case cases[] = {
        {"D with an act file",
         [] { plain("1A2F.HOL"); plain("1A2F.ACT", "data"); plain("2B04.ACT", "other"); },
         "d", {{"2B04.ACT", "other"}}, tally_text(0, 1, 0), {}},
        {"D without an act file", [] { plain("1A2F.HOL"); }, "D", {}, tally_text(0, 1, 0), {}},
        {"D with the act file in lower case", [] { plain("1A2F.HOL"); plain("1a2f.act", "data"); },
         "d", {}, tally_text(0, 1, 0), {}},
        {"D on a read-only hole list",
         [] { read_only("1A2F.HOL"); plain("1A2F.ACT", "data"); },
         "dx", {{"1A2F.HOL", h}, {"1A2F.ACT", "data"}}, tally_text(0, 0, 0),
         {"Couldn't delete hole file! (read-only)", "Hit any key to continue ..."}},
        {"D with a read-only act file",
         [] { plain("1A2F.HOL"); read_only("1A2F.ACT", "data"); },
         "dx", {{"1A2F.ACT", "data"}}, tally_text(0, 0, 0), {"Couldn't delete .ACT file!"}},
        {"D where the act name is a directory", [] { plain("1A2F.HOL"); mkdir("1A2F.ACT", 0755); },
         "dx", {{"1A2F.ACT", "<dir>"}}, tally_text(0, 0, 0),
         {"Couldn't delete .ACT file! (not a regular file)", "Hit any key to continue ..."}},
        {"F makes an empty dummy", [] { plain("1A2F.HOL"); plain("1A2F.ACT", "data"); },
         "f", {{"1A2F.DL", ""}}, tally_text(0, 0, 1), {}},
        {"F keeps an existing DL file",
         [] { plain("1A2F.HOL"); plain("1A2F.ACT", "data"); plain("1A2F.DL", "complete file"); },
         "F", {{"1A2F.DL", "complete file"}}, tally_text(0, 0, 1), {}},
        {"F keeps a DL file in another case", [] { plain("1A2F.HOL"); plain("1a2f.dl", "done"); },
         "f", {{"1a2f.dl", "done"}}, tally_text(0, 0, 1), {}},
        {"F where the DL name is a symbolic link",
         [] { plain("1A2F.HOL"); plain("TARGET", "keep"); EXPECT_TRUE(make_symbolic_link("TARGET", "1A2F.DL")); },
         "fx", {{"1A2F.HOL", h}, {"TARGET", "keep"}, {"1A2F.DL", "keep"}}, tally_text(0, 0, 0),
         {"Couldn't create fake .DL file!", "Hit any key to continue ..."}, true},
        {"F where the DL name is a directory",
         [] { plain("1A2F.HOL"); mkdir("1A2F.DL", 0755); },
         "fx", {{"1A2F.HOL", h}, {"1A2F.DL", "<dir>"}}, tally_text(0, 0, 0),
         {"Couldn't create fake .DL file!"}},
        {"F on a read-only hole list", [] { read_only("1A2F.HOL"); },
         "fx", {{"1A2F.HOL", h}, {"1A2F.DL", ""}}, tally_text(0, 0, 1),
         {"Couldn't delete hole file! (read-only)"}},
        {"C touches nothing", [] { plain("1A2F.HOL"); plain("1A2F.ACT", "data"); },
         "c", {{"1A2F.HOL", h}, {"1A2F.ACT", "data"}}, tally_text(1, 0, 0), {}},
        {"Q on the first page", [] { plain("1A2F.HOL"); plain("2B04.HOL"); },
         "q", {{"1A2F.HOL", h}, {"2B04.HOL", h}}, tally_text(0, 0, 0), {}},
        {"keys end before the pages do", [] { plain("1A2F.HOL"); plain("2B04.HOL"); },
         "", {{"1A2F.HOL", h}, {"2B04.HOL", h}}, tally_text(0, 0, 0), {}},
        {"rejected keys and sequences are ignored", [] { plain("1A2F.HOL"); },
         "x\x1b[D\x1bOF\x1b[1;5D\x1b[[D\x1b" "d\x1b[3~" "c", {{"1A2F.HOL", h}},
         tally_text(1, 0, 0), {}},
        {"three pages deleted in turn",
         [] { plain("1A2F.HOL"); plain("2B04.HOL"); plain("3C15.HOL"); plain("3C15.ACT", "a"); },
         "ddd", {}, tally_text(0, 3, 0), {}},
        {"three pages continued", [] { plain("1A2F.HOL"); plain("2B04.HOL"); plain("3C15.HOL"); },
         "ccc", {{"1A2F.HOL", h}, {"2B04.HOL", h}, {"3C15.HOL", h}}, tally_text(3, 0, 0), {}},
        {"a non-numeric name is skipped without a key",
         [] { plain("XYZ.HOL"); plain("1A2F.HOL"); },
         "c", {{"XYZ.HOL", h}, {"1A2F.HOL", h}}, tally_text(1, 0, 0),
         {"What's this?  A non-numeric filename (XYZ)?  Ignored."}},
        {"stale hole lists purged, others kept",
         [] {
             plain("1A2F.HOL");
             plain("1A2F.OLH");
             plain("2b04.olh");
             read_only("3C15.OLH", "ro");
             plain(".4D26.OLH", "hidden");
             plain("123456789.OLH", "long");
             mkdir("5E37.OLH", 0755);
         },
         "c",
         {{"1A2F.HOL", h}, {"3C15.OLH", "ro"}, {".4D26.OLH", "hidden"}, {"123456789.OLH", "long"},
          {"5E37.OLH", "<dir>"}},
         tally_text(1, 0, 0), {}},
        {"hidden and long names are not reviewed",
         [] { plain("1A2F.HOL"); plain(".2B04.HOL"); plain("123456789.HOL"); },
         "dd", {{".2B04.HOL", h}, {"123456789.HOL", h}}, tally_text(0, 1, 0), {}},
    };
    // clang-format on
    for (const auto& c : cases) {
        if (c.linux_only && platform_under_test() != "linux") {
            std::printf("left out on %s: %s\n", platform_under_test().c_str(), c.name);
            continue;
        }
        SCOPED_TRACE(c.name);
        remove_tree(dir);
        ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
        ASSERT_EQ(chdir(dir.c_str()), 0);
        c.lay_out();
        program_result result = run_with_keys(TOMRIX_BINARY, dir, c.keys);
        EXPECT_EQ(result.exit_status, 0);
        EXPECT_EQ(tallies_in(result.output), c.tallies);
        for (const std::string& message : c.messages) {
            EXPECT_NE(result.output.find(message), std::string::npos) << message;
        }
        EXPECT_EQ(directory_contents("."), c.files_after);
    }
}

// Hole lists whose names differ only in letter case: each page acts on its
// own act and dummy files only, whichever page comes first.
TEST_F(file_actions, case_twins_each_keep_to_their_own_files) {
    struct twin_case {
        const char* keys;  // first page, second page
        std::function<std::map<std::string, std::string>(const std::string& first, const std::string& second)>
            files_after;
        std::string tallies;
    };
    // clang-format off
    const twin_case cases[] = {
        {"dc",
         [](const std::string& first, const std::string& second) {
             return std::map<std::string, std::string>{{first + ".dl", "dummy of " + first},
                                                       {second + ".hol", hole_text},
                                                       {second + ".act", "act of " + second},
                                                       {second + ".dl", "dummy of " + second}};
         },
         tally_text(1, 1, 0)},
        {"cd",
         [](const std::string& first, const std::string& second) {
             return std::map<std::string, std::string>{{first + ".hol", hole_text},
                                                       {first + ".act", "act of " + first},
                                                       {first + ".dl", "dummy of " + first},
                                                       {second + ".dl", "dummy of " + second}};
         },
         tally_text(1, 1, 0)},
        {"fc",
         [](const std::string& first, const std::string& second) {
             return std::map<std::string, std::string>{{first + ".dl", "dummy of " + first},
                                                       {second + ".hol", hole_text},
                                                       {second + ".act", "act of " + second},
                                                       {second + ".dl", "dummy of " + second}};
         },
         tally_text(1, 0, 1)},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        clear_station();
        for (const char* base : {"AB", "ab"}) {
            // Extensions in the other case from the base, as a receiver may spell them.
            std::string b = base;
            plain(b + ".hol");
            plain(b + ".act", "act of " + b);
            plain(b + ".dl", "dummy of " + b);
        }
        program_result result = run_with_keys(TOMRIX_BINARY, dir, c.keys);
        std::size_t page = result.output.find("File Number: ");
        ASSERT_NE(page, std::string::npos) << result.output;
        std::string first = result.output.substr(page + 13, 2);
        std::string second = first == "AB" ? "ab" : "AB";
        EXPECT_EQ(tallies_in(result.output), c.tallies);
        EXPECT_EQ(directory_contents("."), c.files_after(first, second)) << "first page " << first;
    }
}

// Hole lists whose bases differ only in case, and a companion of only one
// of them (ab's): AB's page never takes it for its own, though Windows finds
// a name in any case. There ab's spelling holds the name of AB's dummy, so
// a fake-out on AB's page cannot make its dummy.
TEST_F(file_actions, a_twin_s_companion_is_never_the_other_s) {
    struct lone_companion_case {
        const char* companion;
        const char* keys;  // on the first page, then the second
    };
    // clang-format off
    const lone_companion_case cases[] = {
        {"ab.act", "dc"}, {"ab.act", "cd"}, {"ab.dl", "fc"}, {"ab.dl", "cf"},
    };
    // clang-format on
    const bool windows = platform_under_test() == "windows";
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.companion) + " " + c.keys);
        clear_station();
        plain("AB.hol");
        plain("ab.hol");
        plain(c.companion, "ab's");
        program_result result = run_with_keys(TOMRIX_BINARY, dir, c.keys);
        std::size_t page = result.output.find("File Number: ");
        ASSERT_NE(page, std::string::npos) << result.output;
        bool upper_first = result.output.substr(page + 13, 2) == "AB";
        bool action_on_upper = upper_first == (c.keys[0] != 'c');
        char action = c.keys[0] != 'c' ? c.keys[0] : c.keys[1];

        std::map<std::string, std::string> expected{
            {"AB.hol", hole_text}, {"ab.hol", hole_text}, {c.companion, "ab's"}};
        std::string tallies = tally_text(1, action == 'd', action == 'f');
        if (!action_on_upper) {
            expected.erase("ab.hol");
            if (action == 'd') expected.erase("ab.act");
        } else if (action == 'd') {
            expected.erase("AB.hol");
        } else if (!windows) {
            expected.erase("AB.hol");
            expected["AB.DL"] = "";
        } else {
            // The key after the message goes on; the keys then run out.
            tallies = tally_text(upper_first ? 0 : 1, 0, 0);
            EXPECT_NE(result.output.find("Couldn't create fake .DL file!"), std::string::npos);
        }
        std::map<std::string, std::string> after;
        for (const std::string& name : names()) after[name] = read(name);
        EXPECT_EQ(after, expected) << (upper_first ? "AB" : "ab") << " first";
        EXPECT_EQ(tallies_in(result.output), tallies);
    }
}

// With descriptor 0 closed, PG.DIR would be opened in its place and its
// bytes read as keys; with 1 or 2 closed, a file opened for writing could
// take the screen's place. Each closed one is held by /dev/null instead.
TEST_F(file_actions, closed_standard_descriptors_never_become_station_files) {
    struct closed_case {
        std::vector<int> closed;
        const char* keys;
        std::map<std::string, std::string> files_after;
        // The review's, when empty. With standard output closed the review
        // refuses; a script action still writes its files.
        std::vector<std::string> arguments = {};
    };
    const std::string pg_dir = "DDFF";
    // clang-format off
    const closed_case cases[] = {
        {{0}, "", {{"1.HOL", hole_text}, {"1.ACT", "data"}, {"PG.DIR", pg_dir}}},
        {{0, 1, 2}, "", {{"1.HOL", hole_text}, {"1.ACT", "data"}, {"PG.DIR", pg_dir}}},
        {{1, 2}, "", {{"1.DL", ""}, {"PG.DIR", pg_dir}}, {"--fake-out", "1"}},
        {{2}, "d", {{"PG.DIR", pg_dir}}},
    };
    // clang-format on
    for (const auto& c : cases) {
        std::string closed;
        for (int fd : c.closed) closed += std::to_string(fd) + " ";
        SCOPED_TRACE("closed: " + closed);
        clear_station();
        plain("1.HOL");
        plain("1.ACT", "data");
        plain("PG.DIR", pg_dir);
        std::string keys = c.keys;
        run_options options{.closed = c.closed, .arguments = c.arguments};
        // With the keys and the output on pipes, the page can be caught
        // waiting: each closed descriptor is /dev/null, PG.DIR open or not.
        // Under a launcher (qemu) the descriptors are the launcher's too.
        bool keys_and_output = std::find(c.closed.begin(), c.closed.end(), 0) == c.closed.end() &&
                               std::find(c.closed.begin(), c.closed.end(), 1) == c.closed.end();
        if (keys_and_output && program_command(TOMRIX_BINARY).size() == 1) {
            options.keys_after_prompt = {{0, keys}};
            keys.clear();
            options.at_prompt = [&](int pid) {
                for (int fd : c.closed) {
                    std::error_code error;
                    std::string path = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd);
                    EXPECT_EQ(std::filesystem::read_symlink(path, error).string(), "/dev/null")
                        << "descriptor " << fd;
                }
            };
        }
        program_result result = run_with_keys(TOMRIX_BINARY, dir, keys, options);
        bool output_closed = std::find(c.closed.begin(), c.closed.end(), 1) != c.closed.end();
        EXPECT_EQ(result.exit_status, output_closed ? 1 : 0);
        if (!output_closed) {
            EXPECT_EQ(tallies_in(result.output),
                      tally_text(0, c.keys == std::string("d"), c.keys == std::string("f")));
        }
        EXPECT_EQ(directory_contents("."), c.files_after);
    }
}

// A folder without PG.DIR or a hole list is no station: its stale hole
// lists stay, and the line after the message says where the run looked.
TEST_F(file_actions, no_hole_list_ends_with_status_1) {
    write("1A2F.OLH", "stale");
    write("NOTES.TXT", "keep");
    program_result result = run_with_keys(TOMRIX_BINARY, dir, "");
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_NE(result.output.find(plain_line("No partially downloaded files exist.") + "No PG.DIR in "),
              std::string::npos)
        << result.output;
    EXPECT_NE(result.output.find(plain_line("; -C DIR names a station.")), std::string::npos)
        << result.output;
    EXPECT_EQ(tallies_in(result.output), "no summary");
    EXPECT_EQ(names(), (std::set<std::string>{"1A2F.OLH", "NOTES.TXT"}));
}

// Keys from a pipe and output to a pipe, a scripted review: each page as
// plain text lines, with the line at its top, the menu and the tally, each
// line ended, and never a control sequence or a byte that is not text.
TEST_F(file_actions, a_scripted_review_writes_its_pages_as_plain_lines) {
    write("1A2F.HOL", hole_text);
    write("2B04.HOL", hole_text);
    write("NOTES.HOL", hole_text);
    write("9C15.OLH", "stale");
    program_result result = run_with_keys(TOMRIX_BINARY, dir, "df");
    EXPECT_EQ(result.exit_status, 0);
    for (const std::string& line : std::vector<std::string>{
             "Hole list 1 of 2.  Deleted at start: 1 stale .OLH file.",
             "Can't open PG.DIR: no page shows a directory entry.",
             "File Number: 1A2F",
             "         <C>ontinue to receive this file (TOMRIX does nothing)",
             "         C D F Q : ",
             "Hole list 2 of 2.  Last: 1A2F deleted (hole list; no act file).",
             "What's this?  A non-numeric filename (NOTES)?  Ignored.",
             tally_row_text(tally::faked_out, 1),
             "         Skipped:     1 (no file number: NOTES.HOL)",
             "         Purged:      1 stale .OLH file at start",
         }) {
        EXPECT_NE(result.output.find(plain_line("") + plain_line(line)), std::string::npos) << line;
    }
    std::string line_end = plain_line("");
    for (std::size_t i = 0; i < result.output.size(); ++i) {
        auto byte = static_cast<unsigned char>(result.output[i]);
        if (byte == '\n' || result.output.compare(i, line_end.size(), line_end) == 0) continue;
        ASSERT_GE(byte, 0x20u) << "byte " << i << " of:\n" << result.output;
        ASSERT_NE(byte, 0x7Fu) << "byte " << i;
    }
    // The last line ends too, so that the shell's prompt starts a line of
    // its own.
    ASSERT_GE(result.output.size(), line_end.size());
    EXPECT_EQ(result.output.substr(result.output.size() - line_end.size()), line_end) << result.output;
    EXPECT_EQ(names(), (std::set<std::string>{"2B04.DL", "NOTES.HOL"}));
}

TEST_F(file_actions, pg_dir_read_error_ends_with_status_1) {
    write("1A2F.HOL", hole_text);
    ASSERT_TRUE(make_symbolic_link(unreadable_file, "PG.DIR"));
    program_result result = run_with_keys(TOMRIX_BINARY, dir, "d");
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_NE(result.output.find(plain_line("Error reading PG.DIR.")), std::string::npos);
    EXPECT_EQ(tallies_in(result.output), "no summary");
    EXPECT_TRUE(exists("1A2F.HOL"));
}

}  // namespace

namespace {

// More pages than a 16-bit tally holds, and more than the descriptors the
// program may have open: every hole list is closed after its page.
TEST_F(file_actions, tallies_count_past_16_bits) {
    constexpr int files = 33000;
    for (int i = 0; i < files; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "%X.HOL", 0x10000 + i);
        write(name, hole_text);
    }
    program_result result =
        run_with_keys(TOMRIX_BINARY, dir, std::string(files, 'c'), {.open_file_limit = 256});
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(tallies_in(result.output), tally_text(files, 0, 0));
    EXPECT_EQ(result.output.find("Can't scan .HOL file!"), std::string::npos);
}

// Key input that can only fail (a directory) ends input: the summary, at
// once, instead of a retry for ever.
TEST_F(file_actions, key_read_error_ends_input) {
    write("1A2F.HOL", hole_text);
    ASSERT_EQ(mkdir("KEYS", 0755), 0);
    program_result result = run_with_keys(TOMRIX_BINARY, dir, "", {.keys_from = dir + "/KEYS"});
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(tallies_in(result.output), tally_text(0, 0, 0));
    EXPECT_TRUE(exists("1A2F.HOL"));
}

}  // namespace
