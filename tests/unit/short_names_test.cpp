// MS-DOS 8.3 names: which names are short names, in any letter case.
#include <gtest/gtest.h>

#include "core/short_names.h"

namespace {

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

}  // namespace
