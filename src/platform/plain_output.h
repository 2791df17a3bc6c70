// Plain text on standard output and standard error, for the modes that do
// not take the terminal: never a control sequence, only what callers have
// made safe to show. One implementation for every platform, over the C
// library's streams (plain_output.cpp); the tests have one held in memory.
//
// main takes the platform's (platform_output) and hands it down in the
// station context; nothing else reaches it.
#pragma once

#include <string>
#include <string_view>

class plain_output {
  public:
    virtual ~plain_output() = default;

    // Standard output, buffered.
    virtual void print(std::string_view text) = 0;

    // Standard error, at once.
    virtual void print_error(std::string_view text) = 0;

    // Writes out what standard output holds. False when anything written to
    // it failed (a full disk, a closed pipe whose signal is ignored).
    virtual bool written() = 0;

    // True once anything written to standard output failed; writes nothing
    // out.
    virtual bool failed() const = 0;

    // Why standard output could not be written, in the C library's words
    // (its first failure); empty while nothing failed.
    virtual std::string failure_reason() const = 0;
};

// The process's standard output and standard error.
plain_output& platform_output();
