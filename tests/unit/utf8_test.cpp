// UTF-8's strict ranges, held against the code points the bytes decode to,
// and the columns and runs of UTF-8 text.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "core/utf8.h"

namespace {

// The length of the valid character `bytes` begins (2 to 4), worked out
// from the code point its bits give: no overlong form, no surrogate,
// nothing past U+10FFFF; 0 when it begins none.
std::size_t decoded_length(const std::string& bytes) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    std::size_t length = (byte(0) & 0xE0) == 0xC0   ? 2
                         : (byte(0) & 0xF0) == 0xE0 ? 3
                         : (byte(0) & 0xF8) == 0xF0 ? 4
                                                    : 0;
    if (length == 0 || length > bytes.size()) return 0;
    char32_t code_point = byte(0) & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        code_point = (code_point << 6) | (byte(i) & 0x3F);
    }
    constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    bool surrogate = code_point >= 0xD800 && code_point <= 0xDFFF;
    if (code_point < smallest[length] || surrogate || code_point > 0x10FFFF) return 0;
    return length;
}

TEST(utf8_character_length, takes_exactly_the_characters_their_code_points_allow) {
    // Every lead and second byte, with third and fourth bytes at the ends
    // of the continuation range and outside it.
    const unsigned char later_bytes[] = {0x80, 0xBF, 0x7F, 0xC0};
    for (unsigned lead = 0; lead < 256; ++lead) {
        for (unsigned second = 0; second < 256; ++second) {
            for (unsigned char third : later_bytes) {
                for (unsigned char fourth : later_bytes) {
                    std::string bytes{static_cast<char>(lead), static_cast<char>(second),
                                      static_cast<char>(third), static_cast<char>(fourth)};
                    ASSERT_EQ(utf8_character_length(bytes, 0), decoded_length(bytes))
                        << std::hex << lead << ' ' << second << ' ' << +third << ' ' << +fourth;
                    // The same character, one byte short, is none.
                    std::size_t length = decoded_length(bytes);
                    if (length > 0) {
                        ASSERT_EQ(utf8_character_length(bytes.substr(0, length - 1), 0), 0u);
                    }
                }
            }
        }
    }
}

TEST(utf8_character_length, reads_where_it_is_told) {
    std::string text = "a\u00e9\u2500\U0010FFFF";
    EXPECT_EQ(utf8_character_length(text, 0), 0u);  // ASCII begins no multi-byte character
    EXPECT_EQ(utf8_character_length(text, 1), 2u);
    EXPECT_EQ(utf8_character_length(text, 2), 0u);  // a continuation byte
    EXPECT_EQ(utf8_character_length(text, 3), 3u);
    EXPECT_EQ(utf8_character_length(text, 6), 4u);
}

TEST(utf8_columns, one_column_per_character_at_any_length) {
    struct columns_case {
        const char* name;
        std::string text;
        std::size_t columns;
    };
    // clang-format off
    const columns_case cases[] = {
        {"empty", "", 0},
        {"ASCII", "Hole list", 9},
        {"two, three and four bytes", "\u00e9\u2500\U0001F600", 3},
        {"nine characters of two bytes: past one word of eight", "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9", 9},
        {"a continuation byte across the word's end", "1234567\u00e9890", 11},
        {"stray continuation bytes add none", "\x80\xbf" "ab", 2},
        {"bytes that lead nothing count one each", "\xff\xfe\xc0", 3},
        {"seventeen ASCII bytes", "abcdefghijklmnopq", 17},
    };
    // clang-format on
    for (const columns_case& c : cases) EXPECT_EQ(utf8_columns(c.text), c.columns) << c.name;
}

TEST(next_text_run, ends_at_the_line_end_or_after_whole_characters) {
    struct run_case {
        const char* name;
        std::string text;
        std::size_t from;
        int columns;
        std::size_t end;
        int taken;
    };
    // clang-format off
    const run_case cases[] = {
        {"fits", "abc", 0, 5, 3, 3},
        {"stops at the line end", "ab\ncd", 0, 5, 2, 2},
        {"from the start of the next line", "ab\ncd", 3, 5, 5, 2},
        {"cut after whole characters", "\u00e9\u00e9\u00e9", 0, 2, 4, 2},
        {"a continuation byte first is one character", "\xa9" "ab", 0, 2, 2, 2},
        {"no room", "abc", 0, 0, 0, 0},
        {"no room below zero", "abc", 0, -1, 0, 0},
    };
    // clang-format on
    for (const run_case& c : cases) {
        text_run run = next_text_run(c.text, c.from, c.columns);
        EXPECT_EQ(run.end, c.end) << c.name;
        EXPECT_EQ(run.columns, c.taken) << c.name;
    }
}

TEST(append_utf8, writes_each_length_at_its_edges) {
    struct form_case {
        char32_t code_point;
        std::string bytes;
    };
    const form_case cases[] = {
        {0x0, std::string(1, '\0')},
        {0x7F, "\x7f"},
        {0x80, "\xc2\x80"},
        {0x7FF, "\xdf\xbf"},
        {0x800, "\xe0\xa0\x80"},
        {0xFFFF, "\xef\xbf\xbf"},
        {0x10000, "\xf0\x90\x80\x80"},
        {0x10FFFF, "\xf4\x8f\xbf\xbf"},
    };
    for (const form_case& c : cases) {
        std::string out;
        append_utf8(out, c.code_point);
        EXPECT_EQ(out, c.bytes) << std::hex << static_cast<unsigned long>(c.code_point);
        // What it writes, the strict ranges take whole.
        if (c.code_point >= 0x80) {
            EXPECT_EQ(utf8_character_length(out, 0), out.size()) << out;
        }
    }
}

}  // namespace
