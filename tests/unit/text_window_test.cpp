// The text window's model, which every console renders: what a page's
// print, goto and clear calls become as drawing steps, where the cursor ends,
// and what a redraw replays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text_window.h"

namespace {

// Steps as short words: "clear", "window", "wclear", "@r,c", "'text'", "/".
std::string spelled(const std::vector<draw_step>& steps) {
    std::string out;
    for (const draw_step& step : steps) {
        if (!out.empty()) out += ' ';
        switch (step.kind) {
            case draw_kind::clear_screen: out += "clear"; break;
            case draw_kind::define_window: out += "window"; break;
            case draw_kind::clear_window: out += "wclear"; break;
            case draw_kind::move:
                out += '@' + std::to_string(step.row) + ',' + std::to_string(step.column);
                break;
            case draw_kind::text: out += '\'' + std::string(step.text) + '\''; break;
            case draw_kind::line_end: out += '/'; break;
        }
    }
    return out;
}

std::vector<draw_step> shown_steps;
void show(const draw_step& step) { shown_steps.push_back(step); }

// The pending steps, shown.
std::string shown(text_window& window) {
    shown_steps.clear();
    window_show_pending(window, show);
    return spelled(shown_steps);
}

const std::string eighty(80, 'x');

// 39 box-drawing horizontals (U+2500), three bytes each.
const std::string rule_39 = [] {
    std::string rule;
    for (int i = 0; i < 39; ++i) rule += "\xe2\x94\x80";
    return rule;
}();

TEST(text_window, print_goto_wrap_scroll_and_clamp) {
    struct print_case {
        const char* name;
        int row, column;  // goto first
        std::string text;
        std::string steps;  // after the goto's
        int cursor_row, cursor_column;
    };
    // clang-format off
    const print_case cases[] = {
        {"plain text", 1, 1, "ab", "'ab'", 1, 3},
        {"line end", 3, 5, "ab\ncd", "'ab' / 'cd'", 4, 3},
        {"empty", 2, 2, "", "", 2, 2},
        {"wraps after column 80", 1, 79, "abcd", "'ab' / 'cd'", 2, 3},
        {"a full line wraps at once", 1, 1, eighty, "'" + eighty + "' /", 2, 1},
        {"a full line then a line end is two lines", 1, 1, eighty + "\n", "'" + eighty + "' / /", 3, 1},
        {"whole UTF-8 characters", 1, 79, "a\xc3\xa9" "b", "'a\xc3\xa9' / 'b'", 2, 2},
        // A page's rule: a continuation byte is never a column of its own.
        {"three-byte characters, each one column", 1, 1, "      Title: " + rule_39,
         "'      Title: " + rule_39 + "'", 1, 53},
        {"at the bottom the row stays", 22, 1, "a\nb\nc", "'a' / 'b' / 'c'", 22, 2},
        {"a wrap at the bottom scrolls", 22, 80, "ab", "'a' / 'b'", 22, 2},
    };
    // clang-format on
    for (const print_case& c : cases) {
        SCOPED_TRACE(c.name);
        text_window window;
        window_goto(window, c.row, c.column);
        shown(window);
        window_print(window, c.text);
        EXPECT_EQ(shown(window), c.steps);
        EXPECT_EQ(window.row, c.cursor_row);
        EXPECT_EQ(window.column, c.cursor_column);
    }
}

TEST(text_window, positions_are_clamped_into_the_window) {
    struct goto_case {
        int window_rows;
        int row, column;
        const char* step;
    };
    // clang-format off
    const goto_case cases[] = {
        {22, 0, 0, "@1,1"},     {22, -4, 90, "@1,80"}, {22, 23, 81, "@22,80"},
        {22, 14, 10, "@14,10"}, {19, 22, 1, "@19,1"},  {19, 19, 80, "@19,80"},
    };
    // clang-format on
    for (const goto_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.window_rows) + " rows, " + std::to_string(c.row) + "," +
                     std::to_string(c.column));
        text_window window;
        window.rows = c.window_rows;
        window_goto(window, c.row, c.column);
        EXPECT_EQ(shown(window), c.step);
    }
}

TEST(text_window, window_rows_follow_the_size_but_never_below_the_page) {
    struct size_case {
        std::optional<console_size> size;
        int rows;
        bool fits;
    };
    // clang-format off
    const size_case cases[] = {
        {std::nullopt, 22, true}, {console_size{25, 80}, 22, true}, {console_size{60, 200}, 22, true},
        {console_size{24, 80}, 21, true}, {console_size{22, 80}, 19, true},
        {console_size{21, 80}, 22, false}, {console_size{30, 79}, 22, false},
    };
    // clang-format on
    for (const size_case& c : cases) {
        SCOPED_TRACE(c.size ? std::to_string(c.size->rows) + "x" + std::to_string(c.size->columns) : "none");
        EXPECT_EQ(window_rows_for(c.size), c.rows);
        if (c.size) {
            EXPECT_EQ(page_fits(*c.size), c.fits);
        }
    }
}

// The replay holds the title and what the window shows since it was
// cleared; the steps shown meanwhile are all of them.
TEST(text_window, clearing_the_window_keeps_only_the_title_in_the_replay) {
    text_window window;
    window_clear_screen(window);
    window_print(window, "T\n");
    window_define(window);
    window_goto(window, 4, 1);
    window_print(window, "page 1");
    window_clear(window);
    EXPECT_EQ(window.row, 1);
    EXPECT_EQ(window.column, 1);
    window_print(window, "page 2");
    EXPECT_EQ(shown(window), "clear 'T' / window @1,1 @4,1 'page 1' wclear 'page 2'");
    EXPECT_EQ(spelled(window.replay), "clear 'T' / window wclear 'page 2'");

    window_clear_screen(window);
    EXPECT_EQ(spelled(window.replay), "clear");
}

// Each step's text is a copy in one of the window's blocks; a text longer
// than a block (one character and thousands of stray continuation bytes,
// which take one column) gets a block as large as it is. Texts before and
// after it keep their bytes.
TEST(text_window, a_text_longer_than_a_block_is_kept_whole) {
    text_window window;
    const std::string long_text = "\xe2" + std::string(4999, '\x80');
    window_print(window, "before");
    window_print(window, long_text);
    window_print(window, "after");
    window_print(window, long_text);
    std::vector<std::string> texts;
    for (const draw_step& step : window.replay) {
        if (step.kind != draw_kind::text) continue;
        texts.emplace_back(step.text);
        bool inside_a_block = false;
        for (std::size_t b = 0; b < window.texts.blocks.size(); ++b) {
            const char* start = window.texts.blocks[b].get();
            inside_a_block |= step.text.data() >= start &&
                              step.text.data() + step.text.size() <= start + window.texts.sizes[b];
        }
        EXPECT_TRUE(inside_a_block) << step.text.size() << " bytes past the end of their block";
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"before", long_text, "after", long_text}));
}

// While the screen shows something else, steps go only into the replay,
// and a change of size then leaves the window's rows as they were.
TEST(text_window, a_covered_window_shows_nothing_until_uncovered) {
    text_window window;
    window_resize(window, console_size{24, 80}, false);
    EXPECT_EQ(window.rows, 21);
    window_print(window, "a");
    window_resize(window, console_size{20, 80}, true);
    EXPECT_TRUE(shown(window).empty()) << "the resize draws the screen whole";
    window_print(window, "b");
    EXPECT_TRUE(shown(window).empty());
    EXPECT_EQ(window.rows, 21);
    EXPECT_EQ(spelled(window.replay), "'a' 'b'");

    window_uncover(window);
    window_print(window, "c");
    EXPECT_EQ(shown(window), "'a' 'b' 'c'");
    window_uncover(window);
    EXPECT_EQ(shown(window), "") << "shown already";
}

// Shown again on a screen that may be too small for it, the window's rows
// are not set apart.
TEST(text_window, uncovered_the_replay_is_shown_without_the_window_rows) {
    text_window window;
    window_clear_screen(window);
    window_print(window, "T\n");
    window_define(window);
    window_print(window, "a");
    window_resize(window, console_size{20, 70}, true);
    window_uncover(window);
    EXPECT_EQ(shown(window), "clear 'T' / @1,1 'a'");
}

}  // namespace

namespace {

// Output on a pipe shows each line once, as text.
TEST(text_window, steps_as_plain_text_lines) {
    struct plain_case {
        const char* name;
        std::vector<draw_step> steps;
        const char* text;
    };
    // clang-format off
    const plain_case cases[] = {
        {"text and line ends", {{draw_kind::text, 0, 0, "ab"}, {draw_kind::line_end}, {draw_kind::text, 0, 0, "c"}},
         "ab\r\nc"},
        {"a move on the line pads with spaces",
         {{draw_kind::move, 1, 1}, {draw_kind::text, 0, 0, "ab"}, {draw_kind::move, 1, 6}, {draw_kind::text, 0, 0, "c"}},
         "ab   c"},
        {"a move back or to another line starts a line",
         {{draw_kind::text, 0, 0, "ab"}, {draw_kind::move, 1, 2}, {draw_kind::text, 0, 0, "c"},
          {draw_kind::move, 4, 3}, {draw_kind::text, 0, 0, "d"}},
         "ab\r\n c\r\n  d"},
        {"UTF-8 counts by character", {{draw_kind::text, 0, 0, "\xc3\xa9"}, {draw_kind::move, 1, 4}},
         "\xc3\xa9  "},
        {"a clear ends a line that has text, once",
         {{draw_kind::clear_screen}, {draw_kind::text, 0, 0, "T"}, {draw_kind::define_window},
          {draw_kind::clear_window}, {draw_kind::move, 1, 1}, {draw_kind::text, 0, 0, "p"}},
         "T\r\np"},
    };
    // clang-format on
    for (const plain_case& c : cases) {
        SCOPED_TRACE(c.name);
        plain_text_position at;
        std::string out;
        for (const draw_step& step : c.steps) append_plain_text(at, step, out);
        EXPECT_EQ(out, c.text);
    }
    // Where text files end their lines in LF alone, the same lines so.
    plain_text_position at{.line_end = "\n"};
    std::string out;
    for (const draw_step& step : cases[2].steps) append_plain_text(at, step, out);
    end_plain_line(at, out);
    EXPECT_EQ(out, "ab\n c\n  d\n");
}

}  // namespace

namespace {

// A console that draws the steps on a grid of cells follows the cursor so.
TEST(text_window, steps_move_a_screen_cursor) {
    struct cursor_case {
        const char* name;
        screen_cursor from;
        draw_step step;
        int window_rows;
        screen_cursor to;
        bool scrolls;
    };
    // clang-format off
    const cursor_case cases[] = {
        {"clear screen", {9, 9}, {draw_kind::clear_screen}, 22, {1, 1}, false},
        {"clear window", {9, 9}, {draw_kind::clear_window}, 22, {4, 1}, false},
        {"the window is defined", {9, 9}, {draw_kind::define_window}, 22, {9, 9}, false},
        {"move", {1, 1}, {draw_kind::move, 14, 10}, 22, {17, 10}, false},
        {"text, by character", {4, 1}, {draw_kind::text, 0, 0, "a\xc3\xa9z"}, 22, {4, 4}, false},
        {"line end", {4, 7}, {draw_kind::line_end}, 22, {5, 1}, false},
        {"line end at the last row scrolls", {25, 7}, {draw_kind::line_end}, 22, {25, 1}, true},
        {"a shorter window scrolls sooner", {24, 7}, {draw_kind::line_end}, 21, {24, 1}, true},
        {"below a shorter window too", {25, 7}, {draw_kind::line_end}, 21, {25, 1}, true},
    };
    // clang-format on
    for (const cursor_case& c : cases) {
        SCOPED_TRACE(c.name);
        screen_cursor at = c.from;
        EXPECT_EQ(follow_step(at, c.step, c.window_rows), c.scrolls);
        EXPECT_EQ(at.row, c.to.row);
        EXPECT_EQ(at.column, c.to.column);
    }
}

}  // namespace
