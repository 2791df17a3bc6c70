// A station context held wholly in memory, for the in-process tests: the
// memory file system, the memory console, plain output held in memory,
// ASCII text and a clock that stands still until a test moves it.
#pragma once

#include <cstdint>

#include "core/time_units.h"
#include "platform/station_context.h"
#include "support/memory_console.h"
#include "support/memory_file_system.h"
#include "support/memory_output.h"

struct memory_station {
    memory_file_system files;
    memory_console screen;
    memory_output output;
    // 40 days after the time every entry has unless told otherwise.
    std::int64_t now = memory_file_system::default_time + 40 * seconds_per_day;
    const station_context context{
        files, screen, output, [this] { return now; }, text_charset::ascii, key_charset::utf8};

    memory_station() = default;
    memory_station(const memory_station&) = delete;
    memory_station& operator=(const memory_station&) = delete;
};
