// A station directory whose reading fails part way (a disk or network
// file system's I/O error): the unit tests are linked with readdir wrapped
// (tests/CMakeLists.txt; readdir64 in a 32-bit build with 64-bit offsets),
// and the wrapper fails once it has given a hole list. POSIX only.
#include <dirent.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "program/station_report.h"
#include "support/platform_context.h"
#include "support/temp_station.h"

namespace {

enum class reading { as_the_system_reads, fails_after_a_hole_list, failed };
reading directory_reading = reading::as_the_system_reads;

// The next entry as `system_read` gives it, or none with EIO once a hole
// list has been given.
template <typename entry_type>
entry_type* read_or_fail(DIR* directory, entry_type* (*system_read)(DIR*)) {
    if (directory_reading == reading::failed) {
        errno = EIO;
        return nullptr;
    }
    entry_type* entry = system_read(directory);
    if (directory_reading == reading::fails_after_a_hole_list && entry != nullptr &&
        std::string_view(entry->d_name).ends_with(".HOL")) {
        directory_reading = reading::failed;
    }
    return entry;
}

}  // namespace

extern "C" dirent* __real_readdir(DIR* directory);
extern "C" dirent* __wrap_readdir(DIR* directory) { return read_or_fail(directory, __real_readdir); }
extern "C" dirent64* __real_readdir64(DIR* directory);
extern "C" dirent64* __wrap_readdir64(DIR* directory) { return read_or_fail(directory, __real_readdir64); }

namespace {

struct directory_read_error : temp_station {
    void TearDown() override {
        directory_reading = reading::as_the_system_reads;
        temp_station::TearDown();
    }
};

// A listing cut short is a failure, never a smaller station: the report
// shows no row and says why, with status 1.
TEST_F(directory_read_error, failing_part_way_fails_the_report) {
    write("1A2F.HOL", hole_text);
    write("2B04.HOL", hole_text);
    write("3C15.HOL", hole_text);
    write("PG.DIR", "");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    directory_reading = reading::fails_after_a_hole_list;
    int status = run_report(report_format::tsv, std::nullopt, platform_context(text_charset::utf8));
    bool failed = directory_reading == reading::failed;
    directory_reading = reading::as_the_system_reads;
    std::string output = testing::internal::GetCapturedStdout();
    std::string errors = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(failed) << "the listing gave no hole list";
    EXPECT_EQ(status, 1);
    EXPECT_EQ(errors, "tomrix: Can't read the station directory: Input/output error\n");
    EXPECT_EQ(output, "");
}

}  // namespace
