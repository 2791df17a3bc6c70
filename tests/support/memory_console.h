// A console held in memory, used in place of the terminal by the tests
// that run a page or the whole walk inside the test process: an 80x25 grid
// with the text window's rules, and keys from a script.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/console.h"

// Makes this the console (use_console) and starts a fresh screen, all
// blank, and the keys to be read, one byte each; after them key input has
// ended.
void memory_console_reset(const std::string& keys);

// A screen row, 1 to 25, without trailing spaces.
std::string memory_console_row(int screen_row);

// Where the cursor stands, on the screen (1-based).
int memory_console_cursor_row();
int memory_console_cursor_column();

// How many keys have been read.
int memory_console_keys_read();

// From now on, screen row `screen_row` as it is at every key read (the
// screen the operator sees while the key is awaited), in order.
void memory_console_watch_row(int screen_row);
std::vector<std::string> memory_console_watched_rows();

// From the moment `keys_read` keys have been read, the console reports
// `size`; while that is too small for the page only the keys that act
// while too small are taken, until the review is over.
void memory_console_resize_after(int keys_read, console_size size);

// Makes console_closes_at_exit true, as for a console window of its own.
void memory_console_closes_at_exit();

// Runs `change` once, just before key number `keys_read` + 1 is read: while
// the page that key acts on is shown, as another process would.
void memory_console_before_key(int keys_read, std::function<void()> change);
