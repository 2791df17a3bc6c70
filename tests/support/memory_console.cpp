// The console on an in-memory grid: the program's own window model
// (text_window.h) with a grid that its steps are drawn on whenever the
// screen is looked at or a key is read.
#include "support/memory_console.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

#include "platform/console.h"

namespace {

constexpr int screen_rows = 25;
constexpr int screen_columns = 80;

struct memory_screen {
    text_window window;
    std::array<std::string, screen_rows> rows;
    screen_cursor cursor;
    bool window_defined = false;
    std::string keys;
    std::size_t next_key = 0;
    std::size_t resize_after = std::string::npos;
    console_size new_size{screen_rows, screen_columns};
    console_size size{screen_rows, screen_columns};  // as last looked at
    bool closes_at_exit = false;
    int watched_row = 0;  // none
    std::vector<std::string> watched;
    std::size_t change_before = std::string::npos;
    std::function<void()> change;
};
memory_screen screen;

void clear_rows(int first, int last) {
    for (int r = first; r <= last; ++r) screen.rows[r - 1] = std::string(screen_columns, ' ');
}

int top_row() { return screen.window_defined ? title_rows + 1 : 1; }

// The program's text is ASCII here: untrusted bytes come through display_text
// in the ASCII charset, and the model never runs a text past column 80.
void draw(const draw_step& step) {
    screen_cursor& at = screen.cursor;
    if (step.kind == draw_kind::clear_screen) clear_rows(1, screen_rows);
    if (step.kind == draw_kind::clear_window) clear_rows(title_rows + 1, screen_rows);
    if (step.kind == draw_kind::define_window) screen.window_defined = true;
    if (step.kind == draw_kind::text) {
        screen.rows[at.row - 1].replace(static_cast<std::size_t>(at.column - 1), step.text.size(), step.text);
    }
    if (follow_step(at, step, screen.window.rows)) {
        // At the window's last row: its lines move up one.
        std::rotate(screen.rows.begin() + top_row() - 1, screen.rows.begin() + top_row(), screen.rows.end());
        clear_rows(screen_rows, screen_rows);
    }
}

void draw_pending() { window_show_pending(screen.window, draw); }

// The size the console reports now.
console_size memory_size() {
    if (screen.next_key >= screen.resize_after) return screen.new_size;
    return console_size{screen_rows, screen_columns};
}

// As a terminal's console does on a change of size: the window again, or
// only what the size rules show instead.
void look_at_size() {
    console_size now = memory_size();
    if (now.rows == screen.size.rows && now.columns == screen.size.columns) return;
    screen.size = now;
    if (console_window_resize(now)) {
        draw({draw_kind::clear_screen});
        draw({draw_kind::text, 0, 0, console_screen_instead()});
        return;
    }
    for (const draw_step& step : screen.window.replay) draw(step);
}

text_charset memory_charset() { return text_charset::ascii; }

text_window& memory_window() { return screen.window; }

// A size change comes between keys: the key read before it acts as usual.
key memory_read_key() {
    draw_pending();
    look_at_size();
    if (screen.watched_row != 0) screen.watched.push_back(memory_console_row(screen.watched_row));
    if (screen.next_key == screen.change_before && screen.change) std::exchange(screen.change, nullptr)();
    if (screen.next_key == screen.keys.size()) return {key_kind::end_of_input, 0};
    auto code = static_cast<unsigned char>(screen.keys[screen.next_key++]);
    // A byte above 0x7F stands for a key that is not a character.
    return {code < 0x80 ? key_kind::character : key_kind::other, code};
}

bool memory_closes_at_exit() { return screen.closes_at_exit; }

const console_operations memory_console{memory_window, memory_charset, memory_read_key,
                                        memory_closes_at_exit};

}  // namespace

void memory_console_reset(const std::string& keys) {
    use_console(memory_console);
    screen = memory_screen{};
    clear_rows(1, screen_rows);
    screen.keys = keys;
}

std::string memory_console_row(int screen_row) {
    draw_pending();
    const std::string& text = screen.rows[screen_row - 1];
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

int memory_console_cursor_row() {
    draw_pending();
    return screen.cursor.row;
}

int memory_console_cursor_column() {
    draw_pending();
    return screen.cursor.column;
}
int memory_console_keys_read() { return static_cast<int>(screen.next_key); }

void memory_console_watch_row(int screen_row) { screen.watched_row = screen_row; }

std::vector<std::string> memory_console_watched_rows() { return screen.watched; }

void memory_console_resize_after(int keys_read, console_size size) {
    screen.resize_after = static_cast<std::size_t>(keys_read);
    screen.new_size = size;
}

void memory_console_closes_at_exit() { screen.closes_at_exit = true; }

void memory_console_before_key(int keys_read, std::function<void()> change) {
    screen.change_before = static_cast<std::size_t>(keys_read);
    screen.change = std::move(change);
}
