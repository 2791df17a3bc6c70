// The naming rules of a station directory: short names, the names a script
// gives, and the private names of parked files. Plain functions of names.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/station_listing.h"

namespace {

// The names of `listing`'s hole lists, in its order.
std::vector<std::string> listed_names(const station_listing& listing) {
    std::vector<std::string> names;
    for (const listed_hole_list& hole_list : listing.hole_lists) names.push_back(hole_list.name);
    return names;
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

TEST(short_names, match_any_letter_case_of_the_extension) {
    struct name_case {
        const char* name;
        bool is_hole_list;
    };
    // clang-format off
    const name_case cases[] = {
        {"1A2F.HOL", true},     {"1a2f.hol", true},       {"12345678.HOL", true},
        {"A.HoL", true},        {".HOL", false},          {".1A2F.HOL", false},
        {"123456789.HOL", false}, {"A.B.HOL", false},     {"A.HOLD", false},
        {"AHOL", false},        {"1A2F.HO", false},       {"1A2F.HOL.", false},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(has_extension(c.name, "HOL"), c.is_hole_list) << c.name;
}

// Only a folder that holds PG.DIR (in any letter case, any kind of entry)
// or a hole list with a file number is a station whose stale hole lists may go.
TEST(short_names, a_station_holds_pg_dir_or_a_hole_list) {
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

// A name given to a script action means one hole list: spelled exactly
// first (file name or base name), in another letter case only when that
// finds exactly one.
TEST(find_hole_list, exact_spelling_first_then_one_in_any_case) {
    const std::vector<std::string> hole_lists = {"1A2F.HOL", "2b04.hol", "AB.HOL", "ab.hol",
                                                 "CD.HOL",   "CD.hol",   "EF.hol", "12.HOL"};
    hole_list_lookup lookup = make_hole_list_lookup(hole_lists);
    struct find_case {
        const char* name;
        std::optional<std::string> found;
        std::vector<std::string> candidates;
    };
    // clang-format off
    const find_case cases[] = {
        {"1A2F.HOL", "1A2F.HOL", {}},
        {"1A2F", "1A2F.HOL", {}},
        {"1a2f", "1A2F.HOL", {}},
        {"1a2f.Hol", "1A2F.HOL", {}},
        {"2B04", "2b04.hol", {}},
        {"AB", "AB.HOL", {}},
        {"ab.hol", "ab.hol", {}},
        {"Ab", std::nullopt, {"AB.HOL", "ab.hol"}},
        {"AB.hol", std::nullopt, {"AB.HOL", "ab.hol"}},
        {"CD", std::nullopt, {"CD.HOL", "CD.hol"}},
        {"CD.hol", "CD.hol", {}},
        {"ef.HOL", "EF.hol", {}},
        {"12", "12.HOL", {}},
        {"1", std::nullopt, {}},
        {"1A2F.ACT", std::nullopt, {}},
        {"./1A2F.HOL", std::nullopt, {}},
        {"", std::nullopt, {}},
    };
    // clang-format on
    for (const auto& c : cases) {
        hole_list_match match = find_hole_list(lookup, c.name);
        EXPECT_EQ(match.found, c.found) << c.name;
        EXPECT_EQ(match.candidates, c.candidates) << c.name;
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
    EXPECT_EQ(listing.companions, (std::vector<std::string>{"0B04.DL", "1A2F.act"}));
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

// A lone act file is named only by its file name, as a hole list is by its
// own: exact first, in another case only when that finds one; never by its
// base, which names hole lists.
TEST(find_hole_list, a_lone_act_file_by_its_file_name_alone) {
    const std::vector<std::string> lone = {"3C15.ACT", "ab.act", "AB.ACT", "ef.Act"};
    hole_list_lookup lookup = make_file_name_lookup(lone);
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"3C15.ACT", "3C15.ACT"}, {"3c15.act", "3C15.ACT"}, {"3C15", std::nullopt},     {"ab.act", "ab.act"},
        {"Ab.act", std::nullopt}, {"EF.ACT", "ef.Act"},     {"3C15.HOL", std::nullopt},
    };
    for (const auto& [name, found] : cases) EXPECT_EQ(find_hole_list(lookup, name).found, found) << name;
    EXPECT_EQ(find_hole_list(lookup, "Ab.act").candidates, (std::vector<std::string>{"AB.ACT", "ab.act"}));
}

TEST(parked_names, private_names_and_their_parts) {
    struct parked_case {
        const char* entry;
        std::optional<std::string> name;
        long process;
    };
    // clang-format off
    const parked_case cases[] = {
        {"56.HOL.tomrix-20791", "56.HOL", 20791},
        {"1a2f.act.tomrix-1", "1a2f.act", 1},
        {"12345678.OLH.tomrix-999999999", "12345678.OLH", 999999999},
        {"56.HOL.tomrix-1234567890", std::nullopt, 0},  // beyond any process id
        {"56.HOL.tomrix-", std::nullopt, 0},
        {"56.HOL.tomrix-0", std::nullopt, 0},
        {"56.HOL.tomrix-012", std::nullopt, 0},
        {"56.HOL.tomrix--5", std::nullopt, 0},
        {"56.HOL.tomrix-+5", std::nullopt, 0},
        {"56.HOL.tomrix-5x", std::nullopt, 0},
        {"56.HOL.tomrix-5.HOL", std::nullopt, 0},
        {".HOL.tomrix-5", std::nullopt, 0},  // NAME must be a short name
        {"123456789.HOL.tomrix-5", std::nullopt, 0},
        {"56.HOL.other-5", std::nullopt, 0},
        // Only the kinds a run deletes are ever parked.
        {"PG.DIR.tomrix-5", std::nullopt, 0},
        {"README.TXT.tomrix-5", std::nullopt, 0},
        {"000D.DL.tomrix-5", std::nullopt, 0},
        {"000D.dl.tomrix-5", std::nullopt, 0},
        {"000D.Olh.tomrix-5", "000D.Olh", 5},
        {"56.HOL", std::nullopt, 0},
    };
    // clang-format on
    for (const auto& c : cases) {
        std::optional<parked_name> parts = read_parked_name(c.entry);
        ASSERT_EQ(parts.has_value(), c.name.has_value()) << c.entry;
        if (!parts) continue;
        EXPECT_EQ(parts->name, *c.name) << c.entry;
        EXPECT_EQ(parts->process, c.process) << c.entry;
        EXPECT_EQ(private_name(parts->name, parts->process), c.entry);
    }
}

}  // namespace
