// The console calls that are the same for every console: the drawing calls,
// each an operation of the console's text window, which the console renders
// when it shows its output; and the choice of the console, whose own
// operations the rest go to.
#include "platform/console.h"

namespace {

const console_size_rules* size_rules = nullptr;
const console_operations* chosen = nullptr;

}  // namespace

void use_console(const console_operations& console) { chosen = &console; }

text_window& console_window() { return chosen->window(); }
text_charset console_charset() { return chosen->charset(); }
key console_read_key() { return chosen->read_key(); }
bool console_closes_at_exit() { return chosen->closes_at_exit(); }

void console_set_size_rules(const console_size_rules* rules) {
    size_rules = rules;
    if (rules == nullptr) window_uncover(console_window());
}

bool console_window_resize(std::optional<console_size> size) {
    bool too_small = size && size_rules != nullptr && !size_rules->fits(*size);
    window_resize(console_window(), size, too_small);
    return too_small;
}

std::string console_screen_instead() { return size_rules->screen_instead(); }

bool console_window_covered() { return console_window().covered; }

void console_clear_screen() { window_clear_screen(console_window()); }
void console_define_window() { window_define(console_window()); }
void console_clear_window() { window_clear(console_window()); }
void console_goto(int window_row, int column) { window_goto(console_window(), window_row, column); }
void console_print(std::string_view text) { window_print(console_window(), text); }
