// The private names of parked files, written and read back.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/parked_names.h"

namespace {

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
