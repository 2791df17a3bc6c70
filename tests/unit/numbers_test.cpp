// The two rules numbers are read by: decimal digits alone, and the C
// library's formatted input as the receiver's files are read with it.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/numbers.h"

namespace {

// The whole text has to be digits. One other byte anywhere refuses all of it, so "3x" gives no
// value, where the formatted read below would take the 3 and leave the "x".
TEST(read_decimal_digits, digits_alone_that_fit) {
    struct digits_case {
        const char* text;
        std::optional<long> value;
    };
    // clang-format off
    const digits_case cases[] = {
        {"0", 0}, {"7", 7}, {"0042", 42}, {"2147483647", 2147483647},
        {"", std::nullopt}, {"-3", std::nullopt}, {"+3", std::nullopt}, {" 3", std::nullopt},
        {"3 ", std::nullopt}, {"3x", std::nullopt}, {"0x10", std::nullopt}, {"\xef\xbc\x93", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    // clang-format on
    for (const digits_case& c : cases) EXPECT_EQ(read_decimal_digits<long>(c.text), c.value) << c.text;
    // The limit is that of the type asked for: 2147483648 is one more than a 32-bit int holds,
    // while 4294967295 is the largest 32-bit unsigned and is still read.
    EXPECT_EQ(read_decimal_digits<int>("2147483648"), std::nullopt) << "past int";
    EXPECT_EQ(read_decimal_digits<unsigned>("4294967295"), 4294967295u);
}

TEST(read_formatted_integer, as_ld_and_lx_read_and_what_they_leave) {
    struct formatted_case {
        const char* name;
        std::string text;
        int base;
        // Empty only when no digit was found. A number too large still has a value, its low 32
        // bits: 18446744073709551617 is 2^64 + 1 and gives 1.
        std::optional<std::uint32_t> value;  // wrapped()
        // Tells a cut-down number from an exact one, going by the digits without their sign:
        // "4294967296" sets it, "-1" does not, though both wrap.
        bool past_32_bits;
        std::string left;  // what the next read starts with
    };
    // clang-format off
    const formatted_case cases[] = {
        {"decimal", "120, 4", 10, 120, false, ", 4"},
        {"white space of the C locale first", " \t\n\v\f\r7x", 10, 7, false, "x"},
        {"no other byte is white space", "\xa0" "7", 10, std::nullopt, false, "\xa0" "7"},
        {"minus wraps in 32 bits", "-1", 10, 0xFFFFFFFFu, false, ""},
        {"plus", "+5 ", 10, 5, false, " "},
        {"a sign without digits stays taken", "-x", 10, std::nullopt, false, "x"},
        {"no digits", "pfh", 10, std::nullopt, false, "pfh"},
        {"the largest 32-bit value", "4294967295", 10, 0xFFFFFFFFu, false, ""},
        {"2^32 is past", "4294967296", 10, 0u, true, ""},
        {"far past keeps its low bits", "18446744073709551617", 10, 1u, true, ""},
        {"hex digits either case", "1a2F.HOL", 16, 0x1A2F, false, ".HOL"},
        {"decimal takes no hex digit", "1a", 10, 1, false, "a"},
        {"0x before a digit", "0x1F.HOL", 16, 0x1F, false, ".HOL"},
        {"0X before a digit", "-0X1", 16, 0xFFFFFFFFu, false, ""},
        {"0x before no digit is 0", "0xZ", 16, 0, false, "xZ"},
        {"0x at the end is 0", "0x", 16, 0, false, "x"},
        {"decimal takes no 0x", "0x1", 10, 0, false, "x1"},
        {"nine hex digits wrap", "123456789", 16, 0x23456789u, true, ""},
    };
    // clang-format on
    for (const formatted_case& c : cases) {
        bytes_reader in{c.text};
        std::optional<formatted_integer> number = read_formatted_integer(in, c.base);
        // Ends the test on a mismatch, since c.value is dereferenced below whenever a number was
        // read.
        ASSERT_EQ(number.has_value(), c.value.has_value()) << c.name;
        if (number) {
            EXPECT_EQ(number->wrapped(), *c.value) << c.name;
            EXPECT_EQ(number->past_32_bits, c.past_32_bits) << c.name;
        }
        // Checked after a failed read too: "-x" gives no number, yet its sign is used up and only
        // "x" is left.
        EXPECT_EQ(std::string(c.text.substr(in.position)), c.left) << c.name;
    }
}

}  // namespace
