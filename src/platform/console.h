// The console: the only module that speaks to the terminal. Screen output
// is buffered until a key is read or the program ends; keys are read raw,
// without echo, and decoded whole. One implementation per platform: ECMA-48
// control sequences and the terminal's modes (console_linux.cpp), the Win32
// console API (console_windows.cpp).
//
// What goes where in the text window is the window model's
// (text_window.h); each console renders its steps.
//
// The console is chosen when the program runs (use_console): main takes the
// platform's, and the tests that run the review in their own process take
// one held in memory. The calls below go to the one chosen.
//
// The window follows the terminal's size: after a resize, and after the
// program is resumed in the foreground, the screen is drawn again, unless
// the review's size rules say the terminal is too small: then it shows what
// they show instead, until it is larger.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/display_text.h"
#include "core/key_decoder.h"
#include "core/text_window.h"

// How the review treats a terminal smaller than its page, asked at every
// change of size.
struct console_size_rules {
    bool (*fits)(console_size size);  // false: the screen shows screen_instead()
    std::string (*screen_instead)();  // one line, shown alone on the screen
};

// The size of the terminal on standard output; nothing when standard output
// is not a terminal or the terminal reports no size.
std::optional<console_size> output_terminal_size();

// True when the keys (standard input) come from a terminal, and when the
// screen (standard output) is one: a console, on Windows.
bool keys_from_terminal();
bool screen_is_terminal();

// Saves the terminal's modes, turns off echo and line buffering, and installs
// the handlers that give the modes back on every way out. Call once, before
// anything is drawn. Where standard output is no terminal the console
// writes the window's steps as plain text lines (append_plain_text).
// `rules` are those the review is to follow (console_set_size_rules): a
// terminal already too small under them shows what they show at the first
// wait for a key.
void terminal_start(const console_size_rules& rules);

// What each console does in its own way; the rest of the calls below are
// the same for every console (console.cpp).
struct console_operations {
    text_window& (*window)();   // its text window
    text_charset (*charset)();  // as console_charset
    key (*read_key)();          // as console_read_key
    bool (*closes_at_exit)();   // as console_closes_at_exit
};

// The platform's console: the terminal, or the Windows console.
const console_operations& platform_console();

// From now on the console calls go to `console`. Call first, before any of
// them.
void use_console(const console_operations& console);

// The charset that untrusted text is shown in on this terminal.
text_charset console_charset();

// The same charset, the locale's, for plain text written without taking
// the terminal (reports, messages of the non-interactive modes).
text_charset plain_text_charset();

// From now on the console follows `rules` at every change of size; they
// first act at the first key wait. Nothing: the window is shown at any size,
// as far as the terminal holds it, and at once if it was not.
void console_set_size_rules(const console_size_rules* rules);

// True while the screen shows what the size rules show instead of the window.
bool console_window_covered();

// The console's text window. The calls below are its operations, written
// once for every console (console.cpp); the console shows their steps
// when it shows its output.
text_window& console_window();

// For the consoles: the size is known anew, and the window follows it under
// the size rules. True when the screen is to show console_screen_instead()
// in place of the window; otherwise the window is to be drawn from its replay.
bool console_window_resize(std::optional<console_size> size);
std::string console_screen_instead();

void console_clear_screen();                    // cursor to screen row 1, column 1
void console_define_window();                   // cursor to the window's top-left
void console_clear_window();                    // cursor to the window's top-left
void console_goto(int window_row, int column);  // clamped into the window

// Writes program text at the cursor, teletype fashion: "\n" goes to column 1
// of the next line and scrolls the window at its bottom; text wraps after
// column 80. Untrusted bytes must pass through display_text first.
void console_print(std::string_view text);

// Shows all output, then waits for one key. After end of input every call
// yields end_of_input at once. Every key comes back, also while the window
// is covered: which of them act then is the review's to say.
key console_read_key();

// True when the console goes away as soon as the program ends: on Windows,
// when the program is the only process on its console (started from
// Explorer, the window would close at once). Then the tally should wait for
// a key, so that it can be read.
bool console_closes_at_exit();

// Gives the terminal's modes back, shows all output, resets the scroll
// region with the screen and cursor left as they are, and exits. The modes
// come first: with output stopped (Ctrl-S) the last write waits for Ctrl-Q.
[[noreturn]] void end_program(int status);

// Gives the terminal back as a fatal signal does, allocating nothing: the
// modes, the scroll region and bracketed paste; output not yet shown is
// dropped. For a run that ends because memory ran out. Nothing when the
// terminal was never taken; at most once.
void give_terminal_back_now();
