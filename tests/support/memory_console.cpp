// The console's operations on an in-memory grid.
#include "support/memory_console.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "review/terminal.h"

namespace {

constexpr int screen_rows = 25;
constexpr int screen_columns = 80;
constexpr int title_rows = 3;
constexpr int window_rows = screen_rows - title_rows;

struct memory_screen {
    std::array<std::string, screen_rows> rows;
    int row = 1;  // screen position of the cursor
    int column = 1;
    bool window_defined = false;
    std::string keys;
    std::size_t next_key = 0;
    std::size_t resize_after = std::string::npos;
    console_size new_size{screen_rows, screen_columns};
    bool review_over = false;
    bool closes_at_exit = false;
};
memory_screen screen;

void clear_rows(int first, int last) {
    for (int r = first; r <= last; ++r) screen.rows[r - 1] = std::string(screen_columns, ' ');
}

int top_row() { return screen.window_defined ? title_rows + 1 : 1; }

void new_line() {
    screen.column = 1;
    if (screen.row < screen_rows) {
        ++screen.row;
        return;
    }
    // At the window's last row: its lines move up one.
    std::rotate(screen.rows.begin() + top_row() - 1, screen.rows.begin() + top_row(),
                screen.rows.end());
    clear_rows(screen_rows, screen_rows);
}

}  // namespace

void memory_console_reset(const std::string& keys) {
    screen = memory_screen{};
    clear_rows(1, screen_rows);
    screen.keys = keys;
}

std::string memory_console_row(int screen_row) {
    const std::string& text = screen.rows[screen_row - 1];
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

int memory_console_cursor_row() { return screen.row; }
int memory_console_cursor_column() { return screen.column; }
int memory_console_keys_read() { return static_cast<int>(screen.next_key); }

void memory_console_resize_after(int keys_read, console_size size) {
    screen.resize_after = static_cast<std::size_t>(keys_read);
    screen.new_size = size;
}

void memory_console_closes_at_exit() { screen.closes_at_exit = true; }

std::optional<console_size> output_terminal_size() {
    if (screen.next_key >= screen.resize_after) return screen.new_size;
    return console_size{screen_rows, screen_columns};
}
bool page_fits(console_size size) { return size.rows >= least_rows && size.columns >= least_columns; }
void terminal_start() {}
text_charset console_charset() { return text_charset::ascii; }

void console_clear_screen() {
    clear_rows(1, screen_rows);
    screen.row = 1;
    screen.column = 1;
}

void console_define_window() {
    screen.window_defined = true;
    console_goto(1, 1);
}

void console_clear_window() {
    clear_rows(title_rows + 1, screen_rows);
    console_goto(1, 1);
}

void console_goto(int window_row, int column) {
    screen.row = std::clamp(window_row, 1, window_rows) + title_rows;
    screen.column = std::clamp(column, 1, screen_columns);
}

// The program's text is ASCII here: untrusted bytes come through display_text
// in the ASCII charset.
void console_print(std::string_view text) {
    for (char c : text) {
        if (c == '\n') {
            new_line();
            continue;
        }
        screen.rows[screen.row - 1][screen.column - 1] = c;
        if (screen.column == screen_columns) {
            new_line();
        } else {
            ++screen.column;
        }
    }
}

key console_read_key() {
    for (;;) {
        if (screen.next_key == screen.keys.size()) return {key_kind::end_of_input, 0};
        bool too_small = !page_fits(*output_terminal_size()) && !screen.review_over;
        auto code = static_cast<unsigned char>(screen.keys[screen.next_key++]);
        // A byte above 0x7F stands for a key that is not a character.
        key pressed{code < 0x80 ? key_kind::character : key_kind::other, code};
        if (!too_small || key_acts_while_too_small(pressed)) return pressed;
    }
}

void console_end_review() { screen.review_over = true; }
bool console_closes_at_exit() { return screen.closes_at_exit; }

void end_program(int status) { std::exit(status); }
