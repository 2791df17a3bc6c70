// What another process does to a name in the moment between a delete's
// first check and the parking of the file, or between the look at a parked
// file's name and its putting back, made to happen exactly there: the unit
// tests are linked with renameat2 and rename wrapped (tests/CMakeLists.txt),
// and the wrapper acts just before the rename (or just after a parking:
// another run, or a signal). A stress run cannot tell a change in that
// moment from one before the first check, after which deleting the new file
// is right. POSIX only: Windows deletes through one handle, with nothing in
// between, and never parks a file.
// Why the real call is wrapped: the moment is inside the Linux file system's
// own delete, between its lstat and its no-replace renameat2, and only the
// real calls show that the file checked is still the file removed. A memory
// file system has no such moment.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/station_files.h"
#include "program/file_actions.h"
#include "program/script_actions.h"
#include "support/memory_output.h"
#include "support/platform_context.h"
#include "support/temp_station.h"
#include "support/test_platform.h"

namespace {

// Runs once, just before the next rename (by either call).
std::function<void()> just_before_parking;
// Runs once, just after the next renameat2 that succeeds: the file is parked.
std::function<void()> just_after_parking;

void meddle_once() {
    if (!just_before_parking) return;
    std::function<void()> act = std::move(just_before_parking);
    just_before_parking = nullptr;
    act();
}

}  // namespace

extern "C" int __real_renameat2(int from_dir, const char* from, int to_dir, const char* to,
                                unsigned int flags);

extern "C" int __wrap_renameat2(int from_dir, const char* from, int to_dir, const char* to,
                                unsigned int flags) {
    meddle_once();
    int renamed = __real_renameat2(from_dir, from, to_dir, to, flags);
    if (renamed == 0 && just_after_parking) {
        std::function<void()> act = std::move(just_after_parking);
        just_after_parking = nullptr;
        act();
    }
    return renamed;
}

// A plain rename replaces what holds the name: wrapped too, so that a rename
// in a renameat2's place meets the same moment.
extern "C" int __real_rename(const char* from, const char* to);

extern "C" int __wrap_rename(const char* from, const char* to) {
    meddle_once();
    return __real_rename(from, to);
}

namespace {

struct delete_race : temp_station {
    station_file_system& files = platform_file_system();
};

TEST_F(delete_race, change_between_the_check_and_the_parking_is_never_deleted) {
    struct race_case {
        const char* name;
        std::function<void()> meddle;
        delete_outcome outcome;
        std::map<std::string, std::string> files_after;
    };
    // clang-format off
    const race_case cases[] = {
        // Writable, but another file than the one checked.
        {"a writable file renamed in",
         [] { std::rename("OTHER", "1A2F.ACT"); },
         delete_outcome::failed,
         {{"1A2F.ACT", "other"}}},
        // The file checked, but read-only now.
        {"made read-only by name",
         [] { chmod("1A2F.ACT", 0444); },
         delete_outcome::read_only,
         {{"1A2F.ACT", "partial"}, {"OTHER", "other"}}},
    };
    // clang-format on
    for (const race_case& c : cases) {
        SCOPED_TRACE(c.name);
        clear_station();
        write("1A2F.ACT", "partial");
        write("OTHER", "other");
        just_before_parking = c.meddle;
        EXPECT_EQ(files.delete_file("1A2F.ACT"), c.outcome);
        EXPECT_FALSE(just_before_parking) << "the delete parked nothing";
        EXPECT_EQ(directory_contents("."), c.files_after);
    }
}

// Where SIGTERM's handler looks, and what it found there. The handler
// stands in for the program's, which gives the terminal back and ends the
// run: what it finds is what such an end leaves.
char parked_path[256];
volatile sig_atomic_t signalled = 0;
volatile sig_atomic_t found_parked = 0;

void note_parked_file(int) {
    struct stat status {};
    signalled = 1;
    found_parked = lstat(parked_path, &status) == 0;
}

// SIGTERM comes while the file is parked under its private name, before
// its unlink or its putting back: it waits until the file is gone or back
// under its own name, so that no end of the run leaves it parked.
TEST_F(delete_race, signal_while_parked_waits_until_the_file_is_out_of_its_private_name) {
    struct signal_case {
        const char* name;
        std::function<void()> meddle;  // just before the parking
        delete_outcome outcome;
        std::map<std::string, std::string> files_after;
    };
    // clang-format off
    const signal_case cases[] = {
        {"deleted", [] {}, delete_outcome::deleted, {}},
        {"refused and put back", [] { chmod("1A2F.ACT", 0444); }, delete_outcome::read_only,
         {{"1A2F.ACT", "partial"}}},
    };
    // clang-format on
    struct sigaction noting {};
    noting.sa_handler = note_parked_file;
    sigemptyset(&noting.sa_mask);
    struct sigaction previous {};
    ASSERT_EQ(sigaction(SIGTERM, &noting, &previous), 0);
    std::snprintf(parked_path, sizeof parked_path, "%s", files.set_aside_name("1A2F.ACT").c_str());
    for (const signal_case& c : cases) {
        SCOPED_TRACE(c.name);
        clear_station();
        write("1A2F.ACT", "partial");
        just_before_parking = c.meddle;
        signalled = 0;
        found_parked = 0;
        just_after_parking = [] { raise(SIGTERM); };
        EXPECT_EQ(files.delete_file("1A2F.ACT"), c.outcome);
        EXPECT_FALSE(just_after_parking) << "the delete parked nothing";
        EXPECT_TRUE(signalled) << "the signal was never handled";
        EXPECT_FALSE(found_parked) << "the signal found the file parked";
        EXPECT_EQ(directory_contents("."), c.files_after);
    }
    sigaction(SIGTERM, &previous, nullptr);
}

// A run that cannot see this one's process (another PID namespace) takes
// the parked file for an ended run's and puts it back, before this run
// unlinks it: the file is safe under its name, and the run says so, not
// that it kept the file under the private name.
TEST_F(delete_race, parked_file_put_back_by_another_run_is_said_truly) {
    write("1A2F.HOL", "holes");
    write("1A2F.ACT", "partial");
    const std::string parked = files.set_aside_name("1A2F.HOL");
    just_after_parking = [&] { std::rename(parked.c_str(), "1A2F.HOL"); };
    memory_output output;
    action_result result = delete_hole_and_act({"1A2F.HOL", "1A2F.ACT", "1A2F.DL"},
                                               platform_context(text_charset::utf8, output));
    EXPECT_FALSE(just_after_parking) << "the delete parked nothing";
    EXPECT_FALSE(result.counted);
    EXPECT_EQ(result.message, "Couldn't delete hole file!\nnot deleted: another run put it back\n");
    EXPECT_EQ(directory_contents("."),
              (std::map<std::string, std::string>{{"1A2F.HOL", "holes"}, {"1A2F.ACT", "partial"}}));

    // The same for an act file.
    just_after_parking = [this] { std::rename(files.set_aside_name("1A2F.ACT").c_str(), "1A2F.ACT"); };
    EXPECT_EQ(files.delete_file("1A2F.ACT"), delete_outcome::put_back_by_another_run);
    EXPECT_EQ(read_whole_file("1A2F.ACT"), "partial");

    // Gone, and its name holds another file: that is no put-back.
    // (The new file is made first: it could take the removed one's inode.)
    just_after_parking = [&] {
        write("1A2F.HOL", "new");
        std::remove(parked.c_str());
    };
    EXPECT_NE(files.delete_file("1A2F.HOL"), delete_outcome::put_back_by_another_run);
    EXPECT_EQ(read_whole_file("1A2F.HOL"), "new");
}

// The receiver makes a hole list again just before an ended run's parked
// one is put back under its name: the newer file stays, the parked one
// stays parked, and its fate says that the name was taken.
TEST_F(delete_race, put_back_never_replaces_a_file_made_meanwhile) {
    std::optional<long> ended = ended_process_id();
    ASSERT_TRUE(ended.has_value());
    const std::string parked = "1A2F.HOL.tomrix-" + std::to_string(*ended);
    write(parked, "parked");
    just_before_parking = [] { write_whole_file("1A2F.HOL", "newer"); };
    std::vector<parked_file> put_back = files.put_back_parked_files({parked}, true);
    EXPECT_FALSE(just_before_parking) << "putting back renamed nothing";
    ASSERT_EQ(put_back.size(), 1u);
    EXPECT_EQ(put_back[0].fate, parked_fate::name_taken);
    EXPECT_EQ(directory_contents("."),
              (std::map<std::string, std::string>{{"1A2F.HOL", "newer"}, {parked, "parked"}}));
}

}  // namespace

namespace {

// The station directory removed while --delete works through its names,
// just before the first file's parking: the run ends at that file, with
// the reason on standard error and no line for it or the names after it.
TEST_F(delete_race, station_removed_during_a_script_action_ends_it_there) {
    for (script_action action : {script_action::delete_files, script_action::fake_out}) {
        SCOPED_TRACE(action == script_action::delete_files ? "--delete" : "--fake-out");
        std::string station = make_temp_dir();
        ASSERT_EQ(chdir(station.c_str()), 0);
        write("1A2F.HOL", hole_text);
        write("2B04.HOL", hole_text);
        just_before_parking = [&] {
            for (const std::string& name : names()) std::remove(name.c_str());
            ASSERT_EQ(rmdir(station.c_str()), 0);
        };
        memory_output output;
        int status = run_script_actions({action, {"1A2F", "2B04"}, std::nullopt, false},
                                        platform_context(text_charset::ascii, output));
        EXPECT_EQ(status, 1);
        EXPECT_EQ(output.output(), "");
        EXPECT_EQ(output.errors(), "tomrix: Can't read the station directory: it has been removed\n");
        just_before_parking = nullptr;
        ASSERT_EQ(chdir(dir.c_str()), 0);
    }
}

}  // namespace
