// Hole lists read from a real station directory through the platform's file
// system: the file's own text, read in the reader's pieces, and the files it
// will not read.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "program/hole_list_reader.h"
#include "support/temp_station.h"
#include "support/test_platform.h"

namespace {

using hole_list_reader = temp_station;

// The summary as one line, so that a reading and the text's own compare.
std::string summary_of(const std::optional<hole_list_summary>& holes) {
    if (!holes) return "none";
    return std::to_string(holes->header_received) + " " + std::to_string(holes->length) + " " +
           std::to_string(holes->hole_count) + " " + std::to_string(holes->received) + " " +
           std::to_string(holes->missing) + " " + std::to_string(holes->last_start);
}

// A hole list of `count` one-byte holes, 10 bytes apart.
std::string many_holes(int count) {
    std::string text = "1 pfh header received\n100000 pfh file length\n" + std::to_string(count) + " holes\n";
    for (int i = 0; i < count; ++i) text += std::to_string(i * 10) + ", " + std::to_string(i * 10) + "\n";
    return text;
}

// What the file holds is what is read, however many reads it takes: a hole
// cut by the end of one read is read whole.
TEST_F(hole_list_reader, reads_what_the_file_holds) {
    struct text_case {
        const char* name;
        std::string text;
        bool readable;
    };
    // clang-format off
    const text_case cases[] = {
        {"one hole", hole_text, true},
        {"past one read of 4096 bytes", many_holes(1000), true},
        {"the last hole cut short", many_holes(1000).substr(0, many_holes(1000).size() - 7), false},
        {"empty", "", false},
        {"not a hole list", "garbled\n", false},
    };
    // clang-format on
    for (const auto& c : cases) {
        write("1A2F.HOL", c.text);
        hole_list_reading reading = read_hole_list_file("1A2F.HOL", platform_file_system());
        EXPECT_EQ(reading.holes.has_value(), c.readable) << c.name;
        EXPECT_EQ(summary_of(reading.holes), summary_of(read_hole_list(c.text))) << c.name;
        EXPECT_TRUE(reading.modified.has_value()) << c.name;
        EXPECT_FALSE(reading.out_of_resources) << c.name;
    }
}

TEST_F(hole_list_reader, tells_when_the_file_was_modified) {
    write("1A2F.HOL", hole_text);
    using namespace std::chrono;
    std::filesystem::last_write_time("1A2F.HOL", file_clock::from_sys(sys_seconds{seconds{1000000000}}));
    EXPECT_EQ(read_hole_list_file("1A2F.HOL", platform_file_system()).modified, 1000000000);
}

// A file that is gone, is not a regular file, or is reached through a
// link (one swapped in after the listing) is unreadable, and has no time:
// none of them is the run's own failure.
TEST_F(hole_list_reader, reads_no_file_but_a_regular_one_of_its_own) {
    write("TARGET", hole_text);
    std::vector<std::string> unreadable = {"GONE.HOL"};
    if (make_directory("DIR.HOL")) unreadable.push_back("DIR.HOL");
    if (make_symbolic_link("TARGET", "LINK.HOL")) unreadable.push_back("LINK.HOL");
    if (make_fifo("FIFO.HOL")) unreadable.push_back("FIFO.HOL");
    for (const std::string& name : unreadable) {
        hole_list_reading reading = read_hole_list_file(name, platform_file_system());
        EXPECT_FALSE(reading.holes.has_value()) << name;
        EXPECT_FALSE(reading.modified.has_value()) << name;
        EXPECT_FALSE(reading.out_of_resources) << name;
        EXPECT_EQ(format_hole_status(reading.holes, 1000), "Can't scan .HOL file!\n     Length: 1000\n")
            << name;
    }
}

}  // namespace
