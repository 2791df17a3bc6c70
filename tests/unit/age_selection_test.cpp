// The selection by age (--older-than): each numbered hole list dated by its
// entry on a real station directory.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/station_context.h"
#include "program/age_selection.h"
#include "support/temp_station.h"

namespace {

using selection_of_files = temp_station;

// Only names with a file number, by the entry's own time, in the order
// given; a file gone since the listing is not selected.
TEST_F(selection_of_files, picks_numbered_hole_lists_by_their_entry) {
    auto make = [&](const std::string& name, std::chrono::hours age) {
        write(name, "x");
        std::filesystem::last_write_time(name, std::filesystem::last_write_time(name) - age);
    };
    using std::chrono::hours;
    make("1A2F.HOL", hours(40 * 24));
    make("2B04.HOL", hours(30 * 24 - 1));
    make("3C15.HOL", hours(31 * 24));
    make("NOTES.HOL", hours(90 * 24));
    make("5E37.HOL", hours(0));
    const std::vector<std::string> hole_lists = {"1A2F.HOL", "2B04.HOL", "3C15.HOL",
                                                 "4D26.HOL", "5E37.HOL", "NOTES.HOL"};
    station_listing listing;
    for (const std::string& name : hole_lists) add_to_listing(listing, name, true);
    finish_listing(listing);
    // The names at the positions select_older_than gives.
    auto select = [&](int days, std::int64_t at) {
        std::vector<std::string> names;
        for (std::size_t i : select_older_than(listing, days, at, platform_file_system()))
            names.emplace_back(listing.hole_lists.at(i).name);
        return names;
    };
    std::int64_t now = system_seconds_now();
    EXPECT_EQ(select(30, now), (std::vector<std::string>{"1A2F.HOL", "3C15.HOL"}));
    EXPECT_EQ(select(29, now), (std::vector<std::string>{"1A2F.HOL", "2B04.HOL", "3C15.HOL"}));
    EXPECT_EQ(select(0, now + 60),
              (std::vector<std::string>{"1A2F.HOL", "2B04.HOL", "3C15.HOL", "5E37.HOL"}));
    EXPECT_TRUE(select(41, now).empty());
}

// A hole list that a dry run lists as put back is still under its parked
// name: it is dated from there, and one not parked from its own entry.
TEST_F(selection_of_files, dates_a_parked_hole_list_from_where_it_is_now) {
    const std::string parked_name = private_name("1A2F.HOL", 999999);
    write(parked_name, "x");
    write("2B04.HOL", "x");
    auto age = [](const std::string& name, std::chrono::hours by) {
        std::filesystem::last_write_time(name, std::filesystem::last_write_time(name) - by);
    };
    age(parked_name, std::chrono::hours(40 * 24));
    age("2B04.HOL", std::chrono::hours(20 * 24));
    station_listing listing;
    add_to_listing(listing, "1A2F.HOL", true);
    add_to_listing(listing, "2B04.HOL", true);
    finish_listing(listing);
    const std::vector<parked_file> parked = {
        {parked_name, *read_parked_name(parked_name), parked_fate::left, ""}};
    std::int64_t now = system_seconds_now();
    EXPECT_EQ(select_older_than(listing, 30, now, platform_file_system(), parked),
              (std::vector<std::size_t>{0}));
    EXPECT_EQ(select_older_than(listing, 10, now, platform_file_system(), parked),
              (std::vector<std::size_t>{0, 1}));
    // Without the parked file to go by, 1A2F.HOL has no entry to date.
    EXPECT_EQ(select_older_than(listing, 10, now, platform_file_system()), (std::vector<std::size_t>{1}));
}

}  // namespace
