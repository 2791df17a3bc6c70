// Plain text on standard output and standard error, for the modes that do
// not take the terminal: never a control sequence, only what callers have
// made safe to show.
#pragma once

#include <string_view>

// Standard output, buffered.
void print_output(std::string_view text);

// Standard error, at once.
void print_error(std::string_view text);

// Writes out what standard output holds. False when anything written to it
// failed (a full disk, a closed pipe whose signal is ignored).
bool output_written();
