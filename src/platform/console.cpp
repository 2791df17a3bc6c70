// The console calls that are the same for every console: the drawing calls,
// each an operation of the console's text window, which the console renders
// when it shows its output, and the size rules.
#include "platform/console.h"

#include <cstdlib>

void console::set_size_rules(const console_size_rules* rules) {
    size_rules_ = rules;
    if (rules == nullptr) window_uncover(window());
}

bool console::window_resize(std::optional<console_size> size) {
    bool too_small = size && size_rules_ != nullptr && !size_rules_->fits(*size);
    ::window_resize(window(), size, too_small);
    return too_small;
}

void console::end_program(int status) {
    finish_program(status);
    std::abort();  // no console's finish_program returns
}

std::string console::screen_instead() const { return size_rules_->screen_instead(); }

bool console::window_covered() { return window().covered; }

void console::clear_screen() { window_clear_screen(window()); }
void console::define_window() { window_define(window()); }
void console::clear_window() { window_clear(window()); }
void console::go_to(int window_row, int column) { window_goto(window(), window_row, column); }
void console::print(std::string_view text) { window_print(window(), text); }
