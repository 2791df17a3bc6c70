// Code page 437: MS-DOS names as bytes and back.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/code_page_437.h"
#include "core/display_text.h"

namespace {

// Names on Windows are UTF-16: as MS-DOS names they are code page 437
// bytes, one per character, and shown through display_text as what they are.
TEST(code_page_437, names_become_bytes_and_back) {
    struct name_case {
        const char* name;
        std::u16string text;
        std::optional<std::string> bytes;
        std::string shown;  // display_text of the bytes
    };
    // clang-format off
    const name_case cases[] = {
        {"ASCII", u"1A2F.HOL", "1A2F.HOL", "1A2F.HOL"},
        {"letters of the upper half", u"\u00c4\u00e9.HOL", "\x8e\x82.HOL", "\u00c4\u00e9.HOL"},
        {"box drawing", u"\u2502\u2500", "\xb3\xc4", "\u2502\u2500"},
        {"control characters show as '?'", u"\x1b[2J\x07.HOL", "\x1b[2J\x07.HOL", "?[2J?.HOL"},
        {"C1 control, not in the code page", u"\u009b2J", std::nullopt, ""},
        {"euro sign, not in the code page", u"\u20ac.HOL", std::nullopt, ""},
        {"a surrogate pair", u"\U0001F600", std::nullopt, ""},
    };
    // clang-format on
    for (const auto& c : cases) {
        EXPECT_EQ(cp437_bytes(c.text), c.bytes) << c.name;
        if (!c.bytes) continue;
        EXPECT_EQ(cp437_text(*c.bytes), c.text) << c.name;
        EXPECT_EQ(display_text(*c.bytes, text_charset::utf8), c.shown) << c.name;
    }
}

// Every byte stands for its own character: the table is one to one.
TEST(code_page_437, every_byte_comes_back) {
    for (int byte = 0; byte < 256; ++byte) {
        std::string one(1, static_cast<char>(byte));
        EXPECT_EQ(cp437_bytes(cp437_text(one)), one) << "byte " << byte;
    }
}

}  // namespace
