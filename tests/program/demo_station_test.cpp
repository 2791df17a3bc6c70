// The demo station's maker: its command line, that it never writes over a
// directory's files, and a station on which the age selection finds
// something, as the README's commands expect.
#include <gtest/gtest.h>

#include "support/program_run.h"
#include "support/temp_station.h"

namespace {

using demo_station = temp_station;

bool starts_with_usage(const std::string& text) {
    return text.rfind("usage: make_demo_station DIRECTORY\n", 0) == 0;
}

TEST_F(demo_station, maker_takes_one_directory_or_help) {
    struct maker_case {
        std::vector<std::string> arguments;
        int status;  // 0: the usage on standard output; 2: on standard error
    };
    // clang-format off
    const maker_case cases[] = {
        {{"--help"}, 0}, {{"-h"}, 2},        {{"--bogus"}, 2}, {{"-"}, 2},
        {{}, 2},         {{"--help", "a"}, 2}, {{"a", "b"}, 2}, {{"--", "a"}, 2},
    };
    // clang-format on
    for (const auto& c : cases) {
        std::string line;
        for (const std::string& argument : c.arguments) line += " " + argument;
        SCOPED_TRACE("make_demo_station" + line);
        program_result result = run_with_arguments(TOMRIX_DEMO_STATION_MAKER, dir, c.arguments);
        EXPECT_EQ(result.exit_status, c.status);
        EXPECT_TRUE(starts_with_usage(c.status == 0 ? result.output : result.errors))
            << result.output << result.errors;
        EXPECT_EQ(c.status == 0 ? result.errors : result.output, "");
        EXPECT_EQ(names(), std::set<std::string>{}) << "it made something";
    }
}

TEST_F(demo_station, maker_never_writes_over_files) {
    write("PG.DIR", "a real station's");
    for (const char* target : {".", "PG.DIR"}) {
        SCOPED_TRACE(target);
        program_result result = run_with_arguments(TOMRIX_DEMO_STATION_MAKER, dir, {target});
        EXPECT_EQ(result.exit_status, 1);
        EXPECT_NE(result.errors.find("is not an empty directory"), std::string::npos) << result.errors;
        EXPECT_EQ(names(), std::set<std::string>{"PG.DIR"});
        EXPECT_EQ(read("PG.DIR"), "a real station's");
    }
}

// Hole lists weeks old, so that a report shows their ages and the age
// selection, which the README shows run there, has something to select.
TEST_F(demo_station, some_hole_lists_are_weeks_old) {
    ASSERT_EQ(run_with_arguments(TOMRIX_DEMO_STATION_MAKER, dir, {"station"}).exit_status, 0);
    const std::string station = dir + "/station";
    program_result dry_run =
        run_with_arguments(TOMRIX_BINARY, station, {"--fake-out", "-n", "--older-than=30"});
    EXPECT_EQ(dry_run.exit_status, 0);
    EXPECT_EQ(dry_run.output, "1A2F.HOL: would fake out\n3C15.HOL: would fake out\n");
    EXPECT_EQ(dry_run.errors, "");
    program_result report = run_with_arguments(TOMRIX_BINARY, station, {"--list"});
    EXPECT_EQ(report.exit_status, 0);
    for (const char* row_start : {"1A2F.HOL", "3C15.HOL", "4D26.HOL", "2B04.HOL", "NOTES.HOL"}) {
        std::size_t at = report.output.find(std::string("\n") + row_start + " ");
        ASSERT_NE(at, std::string::npos) << row_start << " not in\n" << report.output;
        std::string row = report.output.substr(at + 1, report.output.find('\n', at + 1) - at - 1);
        const std::string age = row_start[0] == '1'   ? " 42d "
                                : row_start[0] == '3' ? " 35d "
                                : row_start[0] == '4' ? " 14d "
                                : row_start[0] == '2' ? " 0m "
                                                      : " 60d ";
        EXPECT_NE((row + " ").find(age), std::string::npos) << row;  // a row without a title ends in it
    }
}

}  // namespace
