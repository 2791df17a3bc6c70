// Files an interrupted run left parked: the line said of each, and the
// listing a dry run works on as if they had been put back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/parked_files.h"

namespace {

parked_file parked_as(const std::string& entry, parked_fate fate, const std::string& reason = "") {
    return {entry, *read_parked_name(entry), fate, reason};
}

std::vector<std::string> hole_list_names(const station_listing& listing) {
    std::vector<std::string> names;
    for (const listed_hole_list& hole_list : listing.hole_lists) names.emplace_back(hole_list.name);
    return names;
}

TEST(parked_file_line, says_each_fate) {
    struct line_case {
        parked_file file;
        const char* line;
    };
    // clang-format off
    const line_case cases[] = {
        {parked_as("1A2F.HOL.tomrix-7", parked_fate::put_back),
         "Put back 1A2F.HOL, left by an interrupted run.\n"},
        {parked_as("1A2F.HOL.tomrix-7", parked_fate::left),
         "1A2F.HOL.tomrix-7: left by an interrupted run; a run that acts puts it back as 1A2F.HOL\n"},
        {parked_as("1A2F.HOL.tomrix-7", parked_fate::name_taken),
         "1A2F.HOL.tomrix-7: left by an interrupted run; 1A2F.HOL exists again, so it stays\n"},
        {parked_as("1A2F.HOL.tomrix-20791", parked_fate::owner_running),
         "1A2F.HOL.tomrix-20791: its process 20791 still runs; left until it ends\n"},
        {parked_as("1A2F.HOL.tomrix-7", parked_fate::failed, "Permission denied"),
         "1A2F.HOL.tomrix-7: left by an interrupted run; it could not be put back as 1A2F.HOL"
         " (Permission denied)\n"},
        {parked_as("1A2F.HOL.tomrix-7", parked_fate::failed),
         "1A2F.HOL.tomrix-7: left by an interrupted run; it could not be put back as 1A2F.HOL\n"},
        // A name's bytes are untrusted: shown, never sent to the terminal.
        {parked_as("1\x1b[2J.HOL.tomrix-7", parked_fate::put_back),
         "Put back 1?[2J.HOL, left by an interrupted run.\n"},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(parked_file_line(c.file, text_charset::utf8), c.line) << c.file.parked;
}

// Only the files a run that acts would put back (left) are listed under
// their names, in the listing's order and with their companions; the rest
// stay parked.
TEST(listing_after_put_back, lists_what_would_come_back_under_its_name) {
    station_listing listing;
    for (const char* entry : {"2B04.HOL", "4D26.HOL"}) add_to_listing(listing, entry, true);
    // As a listing files the private names it sees.
    listing.parked = {"1A2F.HOL.tomrix-7", "1A2F.ACT.tomrix-7", "3C15.HOL.tomrix-8", "4D26.HOL.tomrix-9",
                      "5E37.ACT.tomrix-7"};
    finish_listing(listing);
    const std::vector<parked_file> parked = {
        parked_as("1A2F.HOL.tomrix-7", parked_fate::left),
        parked_as("1A2F.ACT.tomrix-7", parked_fate::left),
        parked_as("3C15.HOL.tomrix-8", parked_fate::owner_running),
        parked_as("4D26.HOL.tomrix-9", parked_fate::name_taken),
        parked_as("5E37.ACT.tomrix-7", parked_fate::left),
    };
    station_listing after = listing_after_put_back(listing, parked);
    EXPECT_EQ(hole_list_names(after), (std::vector<std::string>{"1A2F.HOL", "2B04.HOL", "4D26.HOL"}));
    EXPECT_EQ(after.parked, (std::vector<std::string>{"3C15.HOL.tomrix-8", "4D26.HOL.tomrix-9"}));
    EXPECT_EQ(std::vector<std::string>(after.companions.begin(), after.companions.end()),
              (std::vector<std::string>{"1A2F.ACT", "5E37.ACT"}));
    // 1A2F.ACT comes back beside its hole list; 5E37.ACT has none.
    EXPECT_EQ(after.lone_act_files, (std::vector<std::string>{"5E37.ACT"}));
    // The listing itself is left as it was.
    EXPECT_EQ(hole_list_names(listing), (std::vector<std::string>{"2B04.HOL", "4D26.HOL"}));
    EXPECT_EQ(listing.parked.size(), 5u);
}

TEST(listing_after_put_back, nothing_left_is_the_listing_as_it_was) {
    station_listing listing;
    add_to_listing(listing, "2B04.HOL", true);
    listing.parked = {"1A2F.HOL.tomrix-7"};
    finish_listing(listing);
    station_listing after =
        listing_after_put_back(listing, {parked_as("1A2F.HOL.tomrix-7", parked_fate::owner_running)});
    EXPECT_EQ(hole_list_names(after), hole_list_names(listing));
    EXPECT_EQ(after.parked, listing.parked);
}

// Where a hole list is now: under its parked name when a run that acts
// would put it back, otherwise under its own.
TEST(entry_now, the_parked_name_only_of_a_file_that_would_come_back) {
    const std::vector<parked_file> parked = {
        parked_as("1A2F.HOL.tomrix-7", parked_fate::left),
        parked_as("2B04.HOL.tomrix-7", parked_fate::name_taken),
        parked_as("3C15.HOL.tomrix-7", parked_fate::put_back),
    };
    EXPECT_EQ(entry_now(parked, "1A2F.HOL"), "1A2F.HOL.tomrix-7");
    EXPECT_EQ(entry_now(parked, "2B04.HOL"), "2B04.HOL");
    EXPECT_EQ(entry_now(parked, "3C15.HOL"), "3C15.HOL");
    EXPECT_EQ(entry_now(parked, "1a2f.hol"), "1a2f.hol");  // names are matched exactly
    EXPECT_EQ(entry_now({}, "1A2F.HOL"), "1A2F.HOL");
}

}  // namespace
