// The directory search and the file actions, on real directories.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "review/station_files.h"
#include "support/temp_station.h"

namespace {

TEST(short_names, match_any_letter_case_of_the_extension) {
    struct name_case {
        const char* name;
        bool is_hole_list;
    };
    const name_case cases[] = {
        {"1A2F.HOL", true},     {"1a2f.hol", true},       {"12345678.HOL", true},
        {"A.HoL", true},        {".HOL", false},          {".1A2F.HOL", false},
        {"123456789.HOL", false}, {"A.B.HOL", false},     {"A.HOLD", false},
        {"AHOL", false},        {"1A2F.HO", false},       {"1A2F.HOL.", false},
    };
    for (const auto& c : cases) EXPECT_EQ(has_extension(c.name, "HOL"), c.is_hole_list) << c.name;
}

using station_files = temp_station;

TEST_F(station_files, search_finds_only_normal_files) {
    write("1A2F.HOL", "x");
    write("2b04.hol", "x");
    write("3C15.HOL", "x");
    make_read_only("3C15.HOL");
    write(".4D26.HOL", "hidden");
    write("123456789.HOL", "not 8.3");
    write("5E37.ACT", "other extension");
    ASSERT_EQ(mkdir("6F48.HOL", 0755), 0);
    ASSERT_EQ(symlink("1A2F.HOL", "7A59.HOL"), 0);
    ASSERT_EQ(mkfifo("8B6A.HOL", 0644), 0);
    write("9C15.olh", "stale");
    write(".9D26.OLH", "hidden");
    station_listing listing = list_station();
    std::sort(listing.hole_lists.begin(), listing.hole_lists.end());
    EXPECT_EQ(listing.hole_lists, (std::vector<std::string>{"1A2F.HOL", "2b04.hol", "3C15.HOL"}));
    EXPECT_EQ(listing.stale_hole_lists, (std::vector<std::string>{"9C15.olh"}));
}

TEST_F(station_files, delete_tells_missing_from_failed) {
    write("PLAIN.HOL", "x");
    write("LOCKED.HOL", "x");
    make_read_only("LOCKED.HOL");
    ASSERT_EQ(mkdir("DIR.ACT", 0755), 0);
    write("target", "keep");
    ASSERT_EQ(symlink("target", "LINK.ACT"), 0);

    EXPECT_EQ(delete_file("PLAIN.HOL"), delete_outcome::deleted);
    EXPECT_FALSE(exists("PLAIN.HOL"));
    EXPECT_EQ(delete_file("PLAIN.HOL"), delete_outcome::missing);
    // Read-only holds even for the superuser, who could unlink it.
    EXPECT_EQ(delete_file("LOCKED.HOL"), delete_outcome::failed);
    EXPECT_TRUE(exists("LOCKED.HOL"));
    EXPECT_EQ(delete_file("DIR.ACT"), delete_outcome::failed);
    EXPECT_TRUE(exists("DIR.ACT"));
    EXPECT_EQ(delete_file("LINK.ACT"), delete_outcome::failed);
    EXPECT_TRUE(exists("LINK.ACT"));
    EXPECT_EQ(read("target"), "keep");
}

TEST_F(station_files, act_spelling_is_found_in_any_case) {
    write("1A2F.HOL", "x");
    write("1a2f.act", "data");
    write("2B04.HOL", "x");
    list_station();
    EXPECT_EQ(on_disk_spelling("1A2F.ACT"), "1a2f.act");
    EXPECT_EQ(on_disk_spelling("2B04.ACT"), "2B04.ACT");
}

TEST_F(station_files, dummy_never_replaces_what_is_there) {
    write("1A2F.HOL", "x");
    write("2B04.DL", "received data");
    write("3c15.dl", "lower case");
    ASSERT_EQ(mkdir("4D26.DL", 0755), 0);
    write("target", "keep");
    ASSERT_EQ(symlink("target", "5E37.DL"), 0);
    ASSERT_EQ(symlink("nowhere", "6F48.DL"), 0);
    list_station();

    EXPECT_EQ(make_dummy_file("1A2F.DL"), dummy_outcome::created);
    EXPECT_EQ(read("1A2F.DL"), "");
    EXPECT_EQ(make_dummy_file("2B04.DL"), dummy_outcome::kept);
    EXPECT_EQ(read("2B04.DL"), "received data");
    EXPECT_EQ(make_dummy_file("3C15.DL"), dummy_outcome::kept);
    EXPECT_FALSE(exists("3C15.DL"));
    EXPECT_EQ(read("3c15.dl"), "lower case");
    EXPECT_EQ(make_dummy_file("4D26.DL"), dummy_outcome::failed);
    EXPECT_EQ(make_dummy_file("5E37.DL"), dummy_outcome::failed);
    EXPECT_EQ(read("target"), "keep");
    EXPECT_EQ(make_dummy_file("6F48.DL"), dummy_outcome::failed);
    EXPECT_FALSE(exists("nowhere"));
}

TEST_F(station_files, open_regular_file_refuses_fifos_without_blocking) {
    write("PG.DIR", "x");
    ASSERT_EQ(mkfifo("FIFO.DIR", 0644), 0);
    ASSERT_EQ(mkdir("DIR.DIR", 0755), 0);
    int descriptor = open_regular_file("PG.DIR");
    EXPECT_GE(descriptor, 0);
    close(descriptor);
    EXPECT_EQ(open_regular_file("FIFO.DIR"), -1);
    EXPECT_EQ(open_regular_file("DIR.DIR"), -1);
    EXPECT_EQ(open_regular_file("NONE.DIR"), -1);
}

}  // namespace
