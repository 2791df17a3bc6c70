// Plain text on standard output and standard error, for the modes that do
// not take the terminal: never a control sequence, only what callers have
// made safe to show.
#pragma once

#include <string>
#include <string_view>

// Standard output, buffered.
void print_output(std::string_view text);

// Standard error, at once.
void print_error(std::string_view text);

// Each line of `lines` (each ending in "\n") on standard error after
// "tomrix: ", so that a cron mail or a journal names who said it.
void print_error_lines(std::string_view lines);

// Writes out what standard output holds. False when anything written to it
// failed (a full disk, a closed pipe whose signal is ignored).
bool output_written();

// True once anything written to standard output failed; writes nothing out.
bool output_failed();

// Why standard output could not be written, in the C library's words (its
// first failure); empty while nothing failed.
std::string output_failure_reason();
