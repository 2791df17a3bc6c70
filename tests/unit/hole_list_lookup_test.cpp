// Hole lists looked up by the names an operator gives them.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/hole_list_lookup.h"

namespace {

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

}  // namespace
