// The console: the only module that speaks to the terminal. Screen output
// uses ECMA-48 control sequences and is buffered until a key is read or the
// program ends; keys are read raw, without echo, and decoded whole.
//
// Positions are those of the text window: window row r is screen row r + 3,
// columns 1 to 80. The window runs from screen row 4 to row 25, or to the
// terminal's last row when it has fewer.
#pragma once

#include <string_view>

#include "receiver_files/display_text.h"
#include "review/key_decoder.h"

// Saves the terminal's modes, turns off echo and line buffering, and installs
// the handlers that give the modes back on every way out. Call once, first.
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
// yields end_of_input at once.
key console_read_key();

// Shows all output, gives the terminal's modes back, resets the scroll
// region with the screen and cursor left as they are, and exits.
[[noreturn]] void end_program(int status);
