// Delete and Fake out on one hole list, called directly on a station
// directory: what each leaves on disk, whether it counts, and what it says.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "program/file_actions.h"
#include "support/platform_context.h"
#include "support/temp_station.h"
#include "support/test_platform.h"

namespace {

using action_call = std::function<action_result(const action_files&, text_charset, action_mode)>;

struct action_case {
    const char* name;
    std::function<bool()> lay_out;  // false where the platform cannot
    bool fakes_out;
    action_mode mode;
    bool counted;
    std::string message;
    std::string reason;
    std::map<std::string, std::string> files_after;
};

using file_actions_unit = temp_station;

TEST_F(file_actions_unit, each_outcome_with_its_files_and_words) {
    const std::string h = hole_text;
    auto station = [](std::function<void()> extra) {
        return [extra] {
            plain("1A2F.HOL");
            plain("1A2F.ACT", "partial");
            extra();
            return true;
        };
    };
    auto nothing = [] {};
    // clang-format off
    const action_case cases[] = {
        {"delete", station(nothing), false, action_mode::act, true, "", "", {}},
        {"delete without an act file", [] { plain("1A2F.HOL"); return true; }, false, action_mode::act,
         true, "", "", {}},
        {"delete, read-only hole list", [] { read_only("1A2F.HOL"); plain("1A2F.ACT", "partial"); return true; },
         false, action_mode::act, false, "Couldn't delete hole file!\n", "read-only",
         {{"1A2F.HOL", h}, {"1A2F.ACT", "partial"}}},
        {"delete, read-only act file", [] { plain("1A2F.HOL"); read_only("1A2F.ACT", "partial"); return true; },
         false, action_mode::act, false, "Couldn't delete .ACT file!\n", "read-only", {{"1A2F.ACT", "partial"}}},
        {"delete, dry run", station(nothing), false, action_mode::dry_run, true, "", "",
         {{"1A2F.HOL", h}, {"1A2F.ACT", "partial"}}},
        {"delete, dry run, read-only hole list",
         [] { read_only("1A2F.HOL"); return true; }, false, action_mode::dry_run, false,
         "Couldn't delete hole file!\n", "read-only", {{"1A2F.HOL", h}}},
        {"fake out", station(nothing), true, action_mode::act, true, "", "", {{"1A2F.DL", ""}}},
        {"fake out keeps a dummy there", station([] { plain("1A2F.DL", "kept"); }), true, action_mode::act,
         true, "", "", {{"1A2F.DL", "kept"}}},
        {"fake out, dummy name held by a directory", [] {
             plain("1A2F.HOL");
             return make_directory("1A2F.DL");
         }, true, action_mode::act, false, "Couldn't create fake .DL file!\n", "not a regular file",
         {{"1A2F.HOL", h}, {"1A2F.DL", "<dir>"}}},
        {"fake out counts though the hole list stays",
         [] { read_only("1A2F.HOL"); return true; }, true, action_mode::act, true,
         "Couldn't delete hole file!\n", "read-only", {{"1A2F.HOL", h}, {"1A2F.DL", ""}}},
        {"fake out, dry run", station(nothing), true, action_mode::dry_run, true, "", "",
         {{"1A2F.HOL", h}, {"1A2F.ACT", "partial"}}},
    };
    // clang-format on
    for (const action_case& c : cases) {
        clear_station();
        if (!c.lay_out()) {
            std::cout << "left out on this platform: " << c.name << "\n";
            continue;
        }
        action_files files{"1A2F.HOL", "1A2F.ACT", "1A2F.DL"};
        const station_context context = platform_context(text_charset::utf8);
        action_result result =
            c.fakes_out ? fake_out(files, context, c.mode) : delete_hole_and_act(files, context, c.mode);
        EXPECT_EQ(result.counted, c.counted) << c.name;
        EXPECT_EQ(result.message, c.message) << c.name;
        EXPECT_EQ(result.reason, c.reason) << c.name;
        EXPECT_EQ(directory_contents("."), c.files_after) << c.name;
    }
}

// The act and dummy files are the listing's spelling of them when it saw
// one, the derived names when it did not.
TEST(action_files_of, take_the_spelling_the_listing_saw) {
    station_listing listing;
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
    for (const spelling_case& c : cases) {
        action_files files = action_files_of(c.hole_list, derive_hole_file_names(c.hole_list), listing);
        EXPECT_EQ(files.hole_list, c.hole_list);
        EXPECT_EQ(files.act, c.act) << c.hole_list;
        EXPECT_EQ(files.dummy, c.dummy) << c.hole_list;
    }
}

}  // namespace
