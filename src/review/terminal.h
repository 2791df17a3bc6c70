// The console: the only module that speaks to the terminal. Screen output
// is buffered until a key is read or the program ends; keys are read raw,
// without echo, and decoded whole. One implementation per platform: ECMA-48
// control sequences and the terminal's modes (terminal_posix.cpp), the Win32
// console API (terminal_windows.cpp).
//
// Positions are those of the text window: window row r is screen row r + 3,
// columns 1 to 80. The window runs from screen row 4 to row 25, or to the
// terminal's last row when it has fewer.
//
// The window follows the terminal's size: after a resize, and after the
// program is resumed in the foreground, the screen is drawn again. While the
// terminal is smaller than the page it shows only a line that asks for a
// larger one, and console_read_key yields no key but Q.
#pragma once

#include <optional>
#include <string_view>

#include "receiver_files/display_text.h"
#include "review/key_decoder.h"

// The smallest terminal that holds the page: at 22 rows the menu and the
// prompt just fit.
constexpr int least_columns = 80;
constexpr int least_rows = 22;

struct console_size {
    int rows;
    int columns;
};

// The size of the terminal on standard output; nothing when standard output
// is not a terminal or the terminal reports no size.
std::optional<console_size> output_terminal_size();

// True when the page fits on a terminal of this size.
bool page_fits(console_size size);

// Saves the terminal's modes, turns off echo and line buffering, and installs
// the handlers that give the modes back on every way out. Call once, before
// anything is drawn.
void terminal_start();

// The charset that untrusted text is shown in on this terminal.
text_charset console_charset();

// The same charset, the locale's, for plain text written without taking
// the terminal (reports, messages of the non-interactive modes).
text_charset plain_text_charset();

void console_clear_screen();   // cursor to screen row 1, column 1
void console_define_window();  // cursor to the window's top-left
void console_clear_window();   // cursor to the window's top-left
void console_goto(int window_row, int column);  // clamped into the window

// Writes program text at the cursor, teletype fashion: "\n" goes to column 1
// of the next line and scrolls the window at its bottom; text wraps after
// column 80. Untrusted bytes must pass through display_text first.
void console_print(std::string_view text);

// Shows all output, then waits for one key. After end of input every call
// yields end_of_input at once. While the terminal is too small for the page
// every key but Q is dropped (key_acts_while_too_small), until the review
// is over.
key console_read_key();

// The review is over and its tally drawn: from now on what is drawn shows
// even while the terminal is too small for the page (as far as it holds
// it), and every key goes through, so that the tally can be read and any
// key ends a wait after it.
void console_end_review();

// True when the console goes away as soon as the program ends: on Windows,
// when the program is the only process on its console (started from
// Explorer, the window would close at once). Then the tally should wait for
// a key, so that it can be read.
bool console_closes_at_exit();

// Gives the terminal's modes back, shows all output, resets the scroll
// region with the screen and cursor left as they are, and exits. The modes
// come first: with output stopped (Ctrl-S) the last write waits for Ctrl-Q.
[[noreturn]] void end_program(int status);
