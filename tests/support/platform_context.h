// A station context on the platform's own file system, console and clock,
// for the tests of what only the real system shows: the program's calls
// reach a real station directory, as main's context makes them. Plain
// text goes to `output`: a memory output, so that what a test's run
// writes is the test's to read and goes no further.
#pragma once

#include "platform/station_context.h"

inline station_context platform_context(text_charset charset, plain_output& output) {
    return {platform_file_system(), platform_console(), output, system_seconds_now, charset,
            key_charset::utf8};
}
