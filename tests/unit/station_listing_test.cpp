// The station listing: one pass's entries filed and ordered, each hole
// list's act and dummy files, the act files left alone, and what makes a
// folder a station. Plain functions of names.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/station_listing.h"

namespace {

// The names of `listing`'s hole lists, in its order.
std::vector<std::string> listed_names(const station_listing& listing) {
    std::vector<std::string> names;
    for (const listed_hole_list& hole_list : listing.hole_lists) names.emplace_back(hole_list.name);
    return names;
}

// The companions of `listing` as spelled.
std::vector<std::string> spelled(const std::vector<short_name>& names) {
    return std::vector<std::string>(names.begin(), names.end());
}

// The listing of one pass that saw `entries`: each a name and whether it
// is a normal file.
template <typename entry_list>
station_listing listing_of(const entry_list& entries) {
    station_listing listing;
    for (const auto& [name, is_normal] : entries) add_to_listing(listing, name, is_normal);
    finish_listing(listing);
    return listing;
}

// Only a folder that holds PG.DIR (in any letter case, any kind of entry)
// or a hole list with a file number is a station whose stale hole lists may go.
TEST(station_listing, a_station_holds_pg_dir_or_a_hole_list) {
    struct station_case {
        const char* name;
        std::vector<std::pair<const char*, bool>> entries;  // name, is a normal file
        bool has_directory_file;
        bool looks_like_station;
    };
    // clang-format off
    const station_case cases[] = {
        {"stale hole lists alone", {{"1A2F.OLH", true}, {"NOTES.TXT", true}}, false, false},
        {"PG.DIR and stale hole lists", {{"PG.DIR", true}, {"1A2F.OLH", true}}, true, true},
        {"pg.dir in lower case, a link", {{"pg.dir", false}}, true, true},
        {"a hole list without PG.DIR", {{"1A2F.HOL", true}, {"1A2F.OLH", true}}, false, true},
        {"only hole lists without a file number", {{"TRIP.HOL", true}, {"NOTES.HOL", true}, {"1A2F.OLH", true}},
         false, false},
        {"only a directory named like a hole list", {{"1A2F.HOL", false}}, false, false},
        {"PG.DIR's look-alikes", {{"PG.DIRX", true}, {"XPG.DIR", true}, {"PG.DI", true}}, false, false},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        station_listing listing = listing_of(c.entries);
        EXPECT_EQ(listing.has_directory_file, c.has_directory_file);
        EXPECT_EQ(looks_like_station(listing), c.looks_like_station);
    }
}

// One pass's entries, filed and put in order: hole lists by file number,
// then name, names without a number last; stale hole lists as the
// directory gave them; hole-list names that are not normal files apart.
TEST(station_listing, entries_are_filed_and_ordered) {
    const std::pair<const char*, bool> entries[] = {
        {"ZZ.HOL", true},   {"1A2F.OLH", true},  {"0B04.HOL", true}, {"0b04.hol", true},
        {"QX.HOL", true},   {"0001.OLH", true},  {"3C.HOL", false},  {"1A2F.act", true},
        {"0B04.DL", false}, {"NOTES.TXT", true}, {"2.OLH", false},
    };
    station_listing listing = listing_of(entries);
    EXPECT_EQ(listed_names(listing), (std::vector<std::string>{"0B04.HOL", "0b04.hol", "QX.HOL", "ZZ.HOL"}));
    EXPECT_EQ(listing.stale_hole_lists, (std::vector<std::string>{"1A2F.OLH", "0001.OLH"}));
    EXPECT_EQ(listing.odd_hole_lists, (std::vector<std::string>{"3C.HOL"}));
    EXPECT_EQ(spelled(listing.companions), (std::vector<std::string>{"0B04.DL", "1A2F.act"}));
    EXPECT_EQ(companion_on_disk(listing, "1A2F", "ACT"), "1A2F.act");
    EXPECT_EQ(companion_on_disk(listing, "0B04", "DL"), "0B04.DL");
    // 0b04 has a case twin, so only its own exact base counts.
    EXPECT_EQ(companion_on_disk(listing, "0b04", "DL"), std::nullopt);
    EXPECT_FALSE(listing.failure);
}

// Each hole list's file number is derived with it, in the listing's order,
// and stays with its name when a finished listing gains an entry and is
// finished again (as putting parked files back does), as do the names
// derived from it; a failed listing has none.
TEST(station_listing, names_stay_beside_their_hole_lists) {
    station_listing listing;
    for (const char* name : {"ZZ.HOL", "2b04.hol", "1A2F.HOL"}) add_to_listing(listing, name, true);
    finish_listing(listing);
    add_to_listing(listing, "0C15.HOL", true);
    finish_listing(listing);
    ASSERT_EQ(listed_names(listing),
              (std::vector<std::string>{"0C15.HOL", "1A2F.HOL", "2b04.hol", "ZZ.HOL"}));
    std::vector<std::string> derived;
    for (const listed_hole_list& hole_list : listing.hole_lists) {
        hole_file_names names = derive_hole_file_names(hole_list.name);
        derived.push_back(names.base + " " + names.act + " " + names.dummy + " " +
                          (hole_list.file_number ? std::to_string(*hole_list.file_number) : "none"));
    }
    EXPECT_EQ(derived, (std::vector<std::string>{"0C15 0C15.ACT 0C15.DL 3093", "1A2F 1A2F.ACT 1A2F.DL 6703",
                                                 "2b04 2b04.ACT 2b04.DL 11012", "ZZ ZZ.ACT ZZ.DL none"}));
    listing.failure = "gone";
    finish_listing(listing);
    EXPECT_TRUE(listing.hole_lists.empty());
}

// Each hole list's names as the pages use them: "NAME: BASE ACT DUMMY
// NUMBER", one per hole list in the listing's order.
std::vector<std::string> names_of_each(const station_listing& listing) {
    std::vector<std::string> rows;
    for (const listed_hole_list& hole_list : listing.hole_lists) {
        hole_file_names names = names_of(listing, hole_list);
        rows.push_back(std::string(hole_list.name) + ": " + names.base + " " + names.act + " " + names.dummy +
                       " " + (names.file_number ? std::to_string(*names.file_number) : "none"));
    }
    return rows;
}

// Each hole list's act and dummy files are found once, when the listing is
// finished: spelled exactly, then its exact base with the extension in any
// case, then its base in any case unless a case twin has that base too
// (then the file may be the twin's, and the page takes the derived name);
// an entry of any kind counts. Where none is found the names are derived
// from the base. They stay right when the finished listing gains entries
// and is finished again.
TEST(station_listing, each_hole_list_knows_its_act_and_dummy_files) {
    const std::pair<const char*, bool> entries[] = {
        {"AB.HOL", true},  {"ab.hol", true},   {"AB.ACT", true},   {"ab.act", true},   {"aB.DL", true},
        {"Ab.act", true},  {"CD.HOL", true},   {"cd.HOL", true},   {"cd.Act", true},   {"EF.HOL", true},
        {"ef.act", true},  {"Ef.ACT", true},   {"EF.act", true},   {"abc.hol", true},  {"ABC.ACT", true},
        {"abc.act", true}, {"1A2F.HOL", true}, {"1a2f.act", true}, {"1A2F.dl", false}, {"2B04.HOL", true},
        {"ZZ.HOL", true},  {"zz.dl", true},
    };
    station_listing listing = listing_of(entries);
    std::vector<std::string> expected = {
        "AB.HOL: AB AB.ACT AB.DL 171",          "ab.hol: ab ab.act ab.DL 171",
        "CD.HOL: CD CD.ACT CD.DL 205",          "cd.HOL: cd cd.Act cd.DL 205",
        "EF.HOL: EF EF.act EF.DL 239",          "abc.hol: abc abc.act abc.DL 2748",
        "1A2F.HOL: 1A2F 1a2f.act 1A2F.dl 6703", "2B04.HOL: 2B04 2B04.ACT 2B04.DL 11012",
        "ZZ.HOL: ZZ ZZ.ACT zz.dl none",
    };
    EXPECT_EQ(names_of_each(listing), expected);
    // An entry that comes first in the companions' order, and an act file
    // for 2B04 in another case.
    add_to_listing(listing, "0000.ACT", true);
    add_to_listing(listing, "2b04.ACT", true);
    finish_listing(listing);
    expected[7] = "2B04.HOL: 2B04 2b04.ACT 2B04.DL 11012";
    EXPECT_EQ(names_of_each(listing), expected);
}

// An act file is lone, and so a row of its own that a script may delete,
// only in a station and only where no entry named *.HOL, of any kind and
// in any letter case, parked or not, has its base: to the receiver, which
// folds case, AB.ACT may be ab.hol's data even where ab.act is there too.
TEST(station_listing, lone_act_files_have_no_hole_list_in_any_case) {
    struct lone_case {
        const char* name;
        std::vector<std::pair<const char*, bool>> entries;  // name, is a normal file
        std::vector<std::string> lone;
    };
    // clang-format off
    const lone_case cases[] = {
        {"its hole list gone", {{"PG.DIR", true}, {"3C15.ACT", true}, {"1A2F.HOL", true}}, {"3C15.ACT"}},
        {"any case of the extension, in the listing's order",
         {{"PG.DIR", true}, {"6f.act", true}, {"5E.Act", true}, {"6F.ACT", true}},
         {"5E.Act", "6F.ACT", "6f.act"}},
        {"a folder that is no station", {{"3C15.ACT", true}, {"3C15.OLH", true}}, {}},
        {"its hole list there", {{"1A2F.HOL", true}, {"1A2F.act", true}}, {}},
        {"a hole list without a file number", {{"NOTES.HOL", true}, {"NOTES.ACT", true}}, {}},
        {"a hole list in another case, its own act file there too",
         {{"ab.hol", true}, {"ab.act", true}, {"AB.ACT", true}}, {}},
        {"between case twins", {{"AB.HOL", true}, {"ab.hol", true}, {"Ab.ACT", true}}, {}},
        {"a hole list that is not a normal file", {{"PG.DIR", true}, {"3c.hol", false}, {"3C.ACT", true}}, {}},
        {"an act file that is not a normal file", {{"PG.DIR", true}, {"3C.ACT", false}}, {}},
        {"only a dummy file", {{"PG.DIR", true}, {"3C.DL", true}}, {}},
        {"a hidden act file", {{"PG.DIR", true}, {".3C.ACT", true}}, {}},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        station_listing listing = listing_of(c.entries);
        EXPECT_EQ(listing.lone_act_files, c.lone);
    }
    // A parked hole list is not gone: it comes back, or its run deletes
    // its act file.
    station_listing parked;
    add_to_listing(parked, "PG.DIR", true);
    add_to_listing(parked, "4D.ACT", true);
    add_to_listing(parked, "7A.ACT", true);
    parked.parked = {"4d.HOL.tomrix-77", "7A.ACT.tomrix-78"};
    finish_listing(parked);
    EXPECT_EQ(parked.lone_act_files, (std::vector<std::string>{"7A.ACT"}));
    // Finished again (as putting back does), it is found afresh.
    add_to_listing(parked, "7A.HOL", true);
    finish_listing(parked);
    EXPECT_TRUE(parked.lone_act_files.empty());
}

}  // namespace
