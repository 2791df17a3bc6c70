// A station context on the platform's own file system, console and clock,
// for the tests of what only the real system shows: the program's calls
// reach a real station directory, as main's context makes them.
#pragma once

#include "platform/station_context.h"

inline station_context platform_context(text_charset charset) {
    return {platform_file_system(), platform_console(), system_seconds_now, charset, key_charset::utf8};
}
