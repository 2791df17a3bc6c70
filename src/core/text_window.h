// The text window as a model of its own: where the page's text goes (the
// cursor, teletype printing, the wrap after column 80, scrolling at the
// window's bottom, positions clamped into the window), turned into drawing
// steps that each console renders in its own way, and the replay that a
// resize or a return to the foreground draws the screen again from.
//
// Positions are those of the text window: window row r is screen row r + 3,
// columns 1 to 80. The window runs from screen row 4 to row 25, or to the
// terminal's last row when it has fewer.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

constexpr int title_rows = 3;
constexpr int window_columns = 80;
constexpr int standard_last_row = 25;

// The smallest terminal that holds the page: at 22 rows the menu and the
// prompt just fit.
constexpr int least_columns = 80;
constexpr int least_rows = 22;

struct console_size {
    int rows;
    int columns;
};

// True when the page fits on a terminal of this size; on a smaller one the
// menu and the prompt would be drawn over each other. The one test of a
// terminal's size: the start of the review, the window's rows and the
// review's size rules all ask it.
bool page_fits(console_size size);

// The window's rows on a terminal of this size (none: not known). One too
// small for the page keeps the standard window, so that what is drawn
// meanwhile fits again once it is larger.
int window_rows_for(std::optional<console_size> size);

// One thing drawn. Positions are the window's; text is whole characters of
// the console's charset, never past column 80.
enum class draw_kind : unsigned char {
    clear_screen,   // cursor to screen row 1, column 1
    define_window,  // the window's rows are set apart from the title
    clear_window,   // cursor to the window's top-left
    move,
    text,
    line_end,  // column 1 of the next row; at the window's bottom it scrolls
};

struct draw_step {
    draw_kind kind;
    int row = 0;
    int column = 0;
    // Viewed, not held: in a window's steps, its own copy (step_texts).
    std::string_view text = {};
};

// Where the steps' text is kept: each text copied once, into blocks that
// never move, so that the pending steps and the replay view the same bytes.
struct step_texts {
    struct place {
        std::size_t block = 0;  // the block being filled
        std::size_t used = 0;   // its bytes in use
    };
    std::vector<std::unique_ptr<char[]>> blocks;
    std::vector<std::size_t> sizes;
    place end;
    // Where the text after the title starts (at window_define), while the
    // replay keeps the title: there it starts again once nothing pending
    // views the rest.
    std::optional<place> frame_start;
};

struct text_window {
    int rows = standard_last_row - title_rows;
    int row = 1;  // where the steps have put the cursor
    int column = 1;
    std::vector<draw_step> pending;  // to be shown, in order
    // What it takes to draw the screen again: the title, then from
    // `frame_end` what the window shows since it was cleared.
    std::vector<draw_step> replay;
    std::size_t frame_end = 0;
    step_texts texts;
    // The screen shows something else (a terminal too small for the page):
    // steps go only into the replay.
    bool covered = false;
    std::optional<console_size> size;  // the console's, as last known
};

// The console's operations, as steps added to `pending` and the replay.
void window_clear_screen(text_window& window);
void window_define(text_window& window);                     // cursor to the window's top-left
void window_clear(text_window& window);                      // cursor to the window's top-left
void window_goto(text_window& window, int row, int column);  // clamped into the window

// Text at the cursor, teletype fashion: "\n" goes to column 1 of the next
// line; text wraps after column 80, never inside a character.
void window_print(text_window& window, std::string_view text);

// Passes the pending steps to `render` (any callable taking a draw_step),
// in order, and forgets them.
template <typename step_renderer>
void window_show_pending(text_window& window, step_renderer render) {
    for (const draw_step& step : window.pending) render(step);
    window.pending.clear();
}

// The console's size is known anew: `covered` says whether the screen now
// shows something else. Otherwise the window takes the rows for the size.
// Either way nothing is pending: the screen is drawn whole, from the replay
// or as the other screen.
void window_resize(text_window& window, std::optional<console_size> size, bool covered);

// The window is shown again whatever the size: if it was covered, the
// replay is pending, as far as the screen holds it, without the window's
// rows set apart (the screen may be smaller than they are). Where the
// screen cannot hold the text that the window shows since it was cleared
// at its positions (fewer columns or rows than it reaches), that text is
// pending instead as plain lines (append_plain_text), from column 1 of the
// line below the cursor, nothing positioned.
void window_uncover(text_window& window);

// Where the steps leave the cursor on a screen of cells that shows the
// window (screen positions). True when the step is a line end at the
// window's last row: then the window's rows move up by one.
struct screen_cursor {
    int row = 1;
    int column = 1;
};
bool follow_step(screen_cursor& at, const draw_step& step, int window_rows);

// The window's steps as plain text, for output that is not a terminal:
// the text alone, line by line, never a control sequence; a move on the
// same line goes there with spaces, any other starts a line. Lines end as
// the platform's text files do: "\r\n" on Windows, "\n" elsewhere.
struct plain_text_position {
    int row = 1;
    int column = 1;
    const char* line_end = "\r\n";
};
void append_plain_text(plain_text_position& at, const draw_step& step, std::string& out);

// Ends the line unless it is empty.
void end_plain_line(plain_text_position& at, std::string& out);
