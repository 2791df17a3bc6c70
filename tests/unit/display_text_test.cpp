// Untrusted bytes become one printable column each.
#include <gtest/gtest.h>

#include <string>

#include "core/display_text.h"
#include "core/utf8.h"

namespace {

// Compares text prepared for a terminal with tables of exact results. display_text and fit_field
// read bytes as code page 437, one character each, while display_argument reads typed text in the
// locale's charset. The cutting tests take UTF-8 text and measure it in characters, not bytes.
// Each test walks its own table and names the failing row, and no state passes between tests.
struct display_case {
    const char* name;
    std::string bytes;
    text_charset charset;
    std::string shown;
};

// No byte is dropped or merged, so columns stay aligned: CR LF gives two question marks, not one.
// Under UTF-8, 0x9b shows as the cent sign instead of starting a control sequence; under ASCII it
// becomes a question mark.
TEST(display_text, every_byte_is_one_safe_column) {
    // clang-format off
    const display_case cases[] = {
        {"plain ASCII", "1A2F", text_charset::utf8, "1A2F"},
        {"clear-screen sequence", "\x1b[2J", text_charset::utf8, "?[2J"},
        {"BEL, backspace, CR, LF, DEL", "\x07\x08\r\n\x7f", text_charset::utf8, "?????"},
        {"NUL", std::string("a\0b", 3), text_charset::utf8, "a?b"},
        {"8-bit CSI as code page 437", "\x9b", text_charset::utf8, "\u00a2"},
        {"first and last upper byte", "\x80\xff", text_charset::utf8, "\u00c7\u00a0"},
        {"box drawing and Greek", "\xb3\xc4\xe0\xe1", text_charset::utf8, "\u2502\u2500\u03b1\u00df"},
        {"upper half without UTF-8", "\x9b\x80", text_charset::ascii, "??"},
    };
    // clang-format on
    for (const auto& c : cases) {
        EXPECT_EQ(display_text(c.bytes, c.charset), c.shown) << c.name;
    }
}

// What the operator typed is in the locale's charset: UTF-8 shows as
// typed, never through code page 437, and nothing in it can act.
TEST(display_argument, typed_text_shows_as_typed_and_safely) {
    // clang-format off
    const display_case cases[] = {
        {"plain ASCII", "1A2F", text_charset::utf8, "1A2F"},
        {"full-width digits", "\uff13\uff10", text_charset::utf8, "\uff13\uff10"},
        {"two, three and four bytes", "\u00e9\u2500\U0001F600", text_charset::utf8, "\u00e9\u2500\U0001F600"},
        {"the last code point", "\U0010FFFF", text_charset::utf8, "\U0010FFFF"},
        {"C1 controls, first and last", "\u0080x\u009f", text_charset::utf8, "?x?"},
        {"U+00A0 after them", "\u00a0", text_charset::utf8, "\u00a0"},
        {"control bytes", "\x1b[2J\x07\x7f", text_charset::utf8, "?[2J??"},
        {"raw 8-bit CSI", "\x9b" "31m", text_charset::utf8, "?31m"},
        {"a lead byte cut short", "\xe2\x94", text_charset::utf8, "??"},
        {"a lead byte before ASCII", "\xc3" "A", text_charset::utf8, "?A"},
        {"overlong forms", "\xc0\xaf\xe0\x80\xaf", text_charset::utf8, "?????"},
        {"a surrogate", "\xed\xa0\x80", text_charset::utf8, "???"},
        {"above U+10FFFF", "\xf4\x90\x80\x80", text_charset::utf8, "????"},
        {"a byte that leads nothing", "\xff", text_charset::utf8, "?"},
        {"UTF-8 without a UTF-8 locale", "\uff13", text_charset::ascii, "???"},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(display_argument(c.bytes, c.charset), c.shown) << c.name;
}

// An empty string counts as printable, since no byte in it fails. 0x82 is refused although
// display_text has a character for it.
TEST(is_printable_ascii, only_when_every_byte_shows_as_itself) {
    // clang-format off
    const std::pair<std::string, bool> cases[] = {
        {"1A2F.HOL", true},  {" ~!\"\\", true},  {"", true},
        {"1\t2", false},      {"1\x7f", false},  {"caf\x82", false},
        {std::string("a\0b", 3), false},
    };
    // clang-format on
    for (const auto& [bytes, printable] : cases) {
        EXPECT_EQ(is_printable_ascii(bytes), printable) << bytes;
        // The answer must be true exactly when display_text changes nothing. 0x82 comes back as a
        // two-byte UTF-8 character, so it differs from its input.
        EXPECT_EQ(display_text(bytes, text_charset::utf8) == bytes, printable) << bytes;
    }
}

struct field_case {
    const char* name;
    std::string field;
    std::size_t width;
    text_align align;
    std::string shown;
};

// A field ends at its first NUL, and one that is too long keeps its first characters even when
// right-aligned. Width counts characters: two 0x9b bytes in a width of 4 give two cent signs and
// two spaces, 6 bytes of UTF-8.
TEST(display_text, fields_fill_exactly_their_width_in_characters) {
    // clang-format off
    const field_case cases[] = {
        {"short, right-aligned", "G4ABC", 8, text_align::right, "   G4ABC"},
        {"long, cut to width", "VK2XYZ/PORTABLE", 8, text_align::right, "VK2XYZ/P"},
        {"ends at NUL", std::string("ALL\0GARBAGE", 11), 8, text_align::right, "     ALL"},
        {"left-aligned, padded", "KEPS", 6, text_align::left, "KEPS  "},
        {"upper bytes count one column each", "\x9b\x9b", 4, text_align::left, "\u00a2\u00a2  "},
        {"empty", "", 3, text_align::left, "   "},
    };
    // clang-format on
    for (const auto& c : cases) {
        EXPECT_EQ(fit_field(c.field, c.width, c.align, text_charset::utf8), c.shown) << c.name;
    }
}

// The mark's columns are taken off first, then the cut goes back to a space. Nine characters in 8
// columns with a mark of 3 leave 5, which end inside the second word, so only the first word and
// the mark remain.
TEST(cut_at_word, the_cut_counts_characters_and_leaves_room_for_the_mark) {
    struct cut_case {
        const char* name;
        std::string text;
        std::size_t columns;
        std::string mark;
        std::string cut;
    };
    // clang-format off
    const cut_case cases[] = {
        {"fits exactly: no mark", "abc", 3, "...", "abc"},
        {"back to the space before the mark's room", "\u00e9t\u00e9 chaud", 8, "...", "\u00e9t\u00e9..."},
        {"a mark of one character in one column", "\u2500\u2500\u2500\u2500\u2500", 4, "\u2026", "\u2500\u2500\u2500\u2026"},
        {"only the start of a mark too wide", "abcdef", 2, "...", ".."},
        {"a space in the first column is no place to cut", " abcdefgh", 5, "", " abcd"},
        {"spaces only before the cut: nothing but the mark", "   abcdef", 6, "...", "..."},
    };
    // clang-format on
    for (const cut_case& c : cases) {
        std::string cut = cut_at_word(c.text, c.columns, c.mark);
        EXPECT_EQ(cut, c.cut) << c.name;
        // Columns, not size(): three box-drawing characters and the ellipsis fill 4 columns but
        // take 12 bytes.
        EXPECT_LE(utf8_columns(cut), c.columns) << c.name;
    }
}

// A report title cut to its room, the cut marked "...".
TEST(cut_at_word, titles_are_cut_at_a_word_boundary) {
    // A word that ends just where the room does is kept: 12 less 3 for the mark leaves 9, exactly
    // the first word. With 11 only 8 are left and no space lies within them, so the word itself is
    // cut.
    struct cut_case {
        const char* title;
        std::size_t room;
        const char* shown;
    };
    // clang-format off
    const cut_case cases[] = {
        {"Keplerian elements", 18, "Keplerian elements"},
        {"Keplerian elements", 17, "Keplerian..."},
        {"Keplerian elements", 12, "Keplerian..."},
        {"Keplerian elements", 11, "Kepleria..."},
        {"Orbital elements for AO-51", 22, "Orbital elements..."},
        {"a  b   c", 7, "a  b..."},
        {"Keplerian", 3, "..."},
        {"Keplerian", 2, ".."},
        {"", 0, ""},
    };
    // clang-format on
    for (const auto& c : cases) {
        EXPECT_EQ(cut_at_word(c.title, c.room, "..."), c.shown) << c.title << " in " << c.room;
        // These titles and the mark are ASCII, so the size in bytes is also the number of columns.
        EXPECT_LE(cut_at_word(c.title, c.room, "...").size(), c.room) << c.title;
    }
}

}  // namespace
