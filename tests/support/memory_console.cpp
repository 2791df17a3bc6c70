// The console on an in-memory grid: the program's own window model
// (text_window.h) with a grid that its steps are drawn on whenever the
// screen is looked at or a key is read.
#include "support/memory_console.h"

#include <algorithm>
#include <utility>

memory_console::memory_console() { reset(""); }

void memory_console::clear_rows(int first, int last) {
    for (int r = first; r <= last; ++r) screen_.rows[r - 1] = std::string(screen_columns, ' ');
}

int memory_console::top_row() const { return screen_.window_defined ? title_rows + 1 : 1; }

// The program's text is ASCII here: untrusted bytes come through display_text
// in the ASCII charset, and the model never runs a text past column 80.
void memory_console::draw(const draw_step& step) {
    screen_cursor& at = screen_.cursor;
    if (step.kind == draw_kind::clear_screen) clear_rows(1, screen_rows);
    if (step.kind == draw_kind::clear_window) clear_rows(title_rows + 1, screen_rows);
    if (step.kind == draw_kind::define_window) screen_.window_defined = true;
    if (step.kind == draw_kind::text) {
        screen_.rows[at.row - 1].replace(static_cast<std::size_t>(at.column - 1), step.text.size(),
                                         step.text);
    }
    if (follow_step(at, step, screen_.window.rows)) {
        // At the window's last row: its lines move up one.
        std::rotate(screen_.rows.begin() + top_row() - 1, screen_.rows.begin() + top_row(),
                    screen_.rows.end());
        clear_rows(screen_rows, screen_rows);
    }
}

void memory_console::draw_pending() {
    window_show_pending(window(), [this](const draw_step& step) { draw(step); });
}

// The size the console reports now.
console_size memory_console::size_now() const {
    if (screen_.next_key >= screen_.resize_after) return screen_.new_size;
    return console_size{screen_rows, screen_columns};
}

// As a terminal's console does on a change of size: the window again, or
// only what the size rules show instead.
void memory_console::look_at_size() {
    console_size now = size_now();
    if (now.rows == screen_.size.rows && now.columns == screen_.size.columns) return;
    screen_.size = now;
    if (window_resize(now)) {
        draw({draw_kind::clear_screen});
        draw({draw_kind::text, 0, 0, screen_instead()});
        return;
    }
    for (const draw_step& step : screen_.window.replay) draw(step);
}

std::optional<console_size> memory_console::output_terminal_size() { return size_now(); }

void memory_console::start(const console_size_rules&, locale_charsets) {
    screen_.window.rows = window_rows_for(size_now());
}

text_window& memory_console::window() { return screen_.window; }

key memory_console::read_key() {
    draw_pending();
    look_at_size();
    if (screen_.watched_row != 0) screen_.watched.push_back(row(screen_.watched_row));
    if (screen_.next_key == screen_.change_before && screen_.change) std::exchange(screen_.change, nullptr)();
    if (screen_.next_key == screen_.keys.size()) return {key_kind::end_of_input, 0};
    auto code = static_cast<unsigned char>(screen_.keys[screen_.next_key++]);
    return {code < 0x80 ? key_kind::character : key_kind::other, code};
}

bool memory_console::closes_at_exit() { return screen_.closes_at_exit; }

void memory_console::finish_program(int status) {
    set_size_rules(nullptr);
    draw_pending();
    throw program_ended{status};
}

void memory_console::reset(const std::string& keys) {
    screen_ = screen_state{};
    clear_rows(1, screen_rows);
    screen_.keys = keys;
}

std::string memory_console::row(int screen_row) {
    draw_pending();
    const std::string& text = screen_.rows[screen_row - 1];
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

int memory_console::cursor_row() {
    draw_pending();
    return screen_.cursor.row;
}

int memory_console::cursor_column() {
    draw_pending();
    return screen_.cursor.column;
}

int memory_console::keys_read() const { return static_cast<int>(screen_.next_key); }

void memory_console::watch_row(int screen_row) { screen_.watched_row = screen_row; }

std::vector<std::string> memory_console::watched_rows() const { return screen_.watched; }

void memory_console::resize_after(int keys_read, console_size size) {
    screen_.resize_after = static_cast<std::size_t>(keys_read);
    screen_.new_size = size;
}

void memory_console::set_closes_at_exit(bool closes) { screen_.closes_at_exit = closes; }

void memory_console::before_key(int keys_read, std::function<void()> change) {
    screen_.change_before = static_cast<std::size_t>(keys_read);
    screen_.change = std::move(change);
}
