// What the program runs on, built once by main and handed down: the
// station's file system, the console, plain output, the clock and the
// charsets. Nothing below main reaches the platform any other way, so that
// a test can hand the program a file system, a console and plain output
// held in memory and a fixed clock.
#pragma once

#include <cstdint>
#include <functional>

#include "core/display_text.h"
#include "core/key_decoder.h"
#include "platform/console.h"
#include "platform/plain_output.h"
#include "platform/station_files.h"

// Seconds since 1970-01-01 UTC, now.
using seconds_clock = std::function<std::int64_t()>;

struct station_context {
    station_file_system& files;
    console& screen;
    plain_output& output;  // standard output and standard error, for the modes that take no terminal
    seconds_clock clock;
    text_charset charset;  // what untrusted text is shown in, on the screen and in plain text
    key_charset keys;      // how the keyboard's bytes make characters
};

// The system's clock.
std::int64_t system_seconds_now();
