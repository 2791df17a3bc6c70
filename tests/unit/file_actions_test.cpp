// Delete and Fake out on one hole list, called directly on a station held
// in memory: what each leaves, whether it counts, and what it says.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <map>
#include <string>

#include "core/station_listing.h"
#include "program/file_actions.h"
#include "support/memory_station.h"
#include "support/temp_station.h"

namespace {

// Runs a delete or a fake out of one hole list on a station in memory and compares the result and
// the files left with a table. A delete removes the hole list before the act file and stops at the
// first refusal. A fake out makes the dummy first, and counts from then on even if the hole list
// can't be removed. A dry run reports what the real action would but changes no file. A second
// test checks which file names the actions are given.
struct action_case {
    const char* name;
    std::function<void(memory_file_system&)> lay_out;
    bool fakes_out;
    action_mode mode;
    bool counted;
    std::string message;
    std::string reason;
    // The whole station by name and content, with a directory shown as "<dir>"; an empty map means
    // that nothing is left.
    std::map<std::string, std::string> files_after;
};

TEST(file_actions_unit, each_outcome_with_its_files_and_words) {
    const std::string h = hole_text;
    auto with_act = [](std::function<void(memory_file_system&)> extra) {
        // Captures extra by value because the returned function runs after with_act has returned,
        // when a reference to its parameter would dangle.
        return [extra](memory_file_system& files) {
            files.add_file("1A2F.HOL", hole_text);
            files.add_file("1A2F.ACT", "partial");
            extra(files);
        };
    };
    auto nothing = [](memory_file_system&) {};
    // clang-format off
    const action_case cases[] = {
        {"delete", with_act(nothing), false, action_mode::act, true, "", "", {}},
        {"delete without an act file", [](memory_file_system& f) { f.add_file("1A2F.HOL", hole_text); }, false,
         action_mode::act, true, "", "", {}},
        {"delete, read-only hole list",
         [](memory_file_system& f) { f.add_read_only_file("1A2F.HOL", hole_text); f.add_file("1A2F.ACT", "partial"); },
         false, action_mode::act, false, "Couldn't delete hole file!\n", "read-only",
         {{"1A2F.HOL", h}, {"1A2F.ACT", "partial"}}},
        {"delete, read-only act file",
         [](memory_file_system& f) { f.add_file("1A2F.HOL", hole_text); f.add_read_only_file("1A2F.ACT", "partial"); },
         false, action_mode::act, false, "Couldn't delete .ACT file!\n", "read-only", {{"1A2F.ACT", "partial"}}},
        {"delete, dry run", with_act(nothing), false, action_mode::dry_run, true, "", "",
         {{"1A2F.HOL", h}, {"1A2F.ACT", "partial"}}},
        {"delete, dry run, read-only hole list",
         [](memory_file_system& f) { f.add_read_only_file("1A2F.HOL", hole_text); }, false, action_mode::dry_run,
         false, "Couldn't delete hole file!\n", "read-only", {{"1A2F.HOL", h}}},
        {"fake out", with_act(nothing), true, action_mode::act, true, "", "", {{"1A2F.DL", ""}}},
        {"fake out keeps a dummy there", with_act([](memory_file_system& f) { f.add_file("1A2F.DL", "kept"); }),
         true, action_mode::act, true, "", "", {{"1A2F.DL", "kept"}}},
        {"fake out, dummy name held by a directory",
         [](memory_file_system& f) { f.add_file("1A2F.HOL", hole_text); f.add_directory("1A2F.DL"); },
         true, action_mode::act, false, "Couldn't create fake .DL file!\n", "not a regular file",
         {{"1A2F.HOL", h}, {"1A2F.DL", "<dir>"}}},
        {"fake out counts though the hole list stays",
         [](memory_file_system& f) { f.add_read_only_file("1A2F.HOL", hole_text); }, true, action_mode::act, true,
         "Couldn't delete hole file!\n", "read-only", {{"1A2F.HOL", h}, {"1A2F.DL", ""}}},
        {"fake out, dry run", with_act(nothing), true, action_mode::dry_run, true, "", "",
         {{"1A2F.HOL", h}, {"1A2F.ACT", "partial"}}},
    };
    // clang-format on
    for (const action_case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new station for each case, so that files left by one can't change the outcome of the
        // next.
        memory_station station;
        c.lay_out(station.files);
        // The layouts must use these same names, since the actions get them directly and no
        // listing is made here.
        action_files files{"1A2F.HOL", "1A2F.ACT", "1A2F.DL"};
        action_result result = c.fakes_out ? fake_out(files, station.context, c.mode)
                                           : delete_hole_and_act(files, station.context, c.mode);
        EXPECT_EQ(result.counted, c.counted);
        EXPECT_EQ(result.message, c.message);
        EXPECT_EQ(result.reason, c.reason);
        // The whole map is compared, so a file left behind or made by mistake fails the case just
        // as a missing one does.
        EXPECT_EQ(station.files.contents(), c.files_after);
    }
}

// The act and dummy files are the listing's spelling of them when it saw
// one, the derived names when it did not.
TEST(action_files_of, take_the_spelling_the_listing_saw) {
    station_listing listing;
    // 1A2F has an act file in lower case and no dummy, 2B04 a dummy and no act file, so each row
    // checks one name seen and one derived.
    for (const char* name : {"1A2F.HOL", "1a2f.act", "2B04.HOL", "2B04.dl"})
        add_to_listing(listing, name, true);
    finish_listing(listing);
    struct spelling_case {
        const char* hole_list;
        const char* act;
        const char* dummy;
    };
    // clang-format off
    const spelling_case cases[] = {
        {"1A2F.HOL", "1a2f.act", "1A2F.DL"},
        {"2B04.HOL", "2B04.ACT", "2B04.dl"},
    };
    // clang-format on
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const spelling_case& c = cases[i];
        // Row i goes with the listing's hole list i, so the rows must keep the listing's order;
        // at() throws if the listing holds fewer hole lists than there are rows.
        action_files files = action_files_of(c.hole_list, names_of(listing, listing.hole_lists.at(i)));
        EXPECT_EQ(files.hole_list, c.hole_list);
        EXPECT_EQ(files.act, c.act) << c.hole_list;
        EXPECT_EQ(files.dummy, c.dummy) << c.hole_list;
    }
}

}  // namespace
