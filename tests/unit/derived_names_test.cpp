// Names and numbers from a hole-list file's name.
#include <gtest/gtest.h>

#include "core/derived_names.h"

namespace {

// Checks what derive_hole_file_names makes of a file name, one table row per name. The base keeps
// its case, while the endings .ACT and .DL are upper case even for "1a2f.hol". The number is read
// as hexadecimal from the front of the base.
struct name_case {
    const char* file_name;
    const char* base;
    const char* act;
    const char* dummy;
    std::optional<std::uint32_t> number;
};

TEST(derive_hole_file_names, base_act_dummy_and_number) {
    // clang-format off
    const name_case cases[] = {
        {"1A2F.HOL", "1A2F", "1A2F.ACT", "1A2F.DL", 0x1A2F},
        {"ABC.HOL", "ABC", "ABC.ACT", "ABC.DL", 0xABC},
        {"12G4.HOL", "12G4", "12G4.ACT", "12G4.DL", 0x12},
        {"XYZ.HOL", "XYZ", "XYZ.ACT", "XYZ.DL", std::nullopt},
        {"1a2f.hol", "1a2f", "1a2f.ACT", "1a2f.DL", 0x1A2F},
        {"FFFFFFFF.HOL", "FFFFFFFF", "FFFFFFFF.ACT", "FFFFFFFF.DL", 0xFFFFFFFFu},
        {"0X1F.HOL", "0X1F", "0X1F.ACT", "0X1F.DL", 0x1F},
        {"0XZ.HOL", "0XZ", "0XZ.ACT", "0XZ.DL", 0},
    };
    // clang-format on
    for (const auto& c : cases) {
        hole_file_names names = derive_hole_file_names(c.file_name);
        EXPECT_EQ(names.base, c.base) << c.file_name;
        EXPECT_EQ(names.act, c.act) << c.file_name;
        EXPECT_EQ(names.dummy, c.dummy) << c.file_name;
        // Reading stops at the first character that doesn't fit: "12G4" gives 0x12. "XYZ" has no
        // number, but "0XZ" gives 0.
        EXPECT_EQ(names.file_number, c.number) << c.file_name;
    }
}

}  // namespace
