// The lengths of time the program counts in seconds: every time it handles
// is in seconds since 1970-01-01 00:00:00 UTC.
#pragma once

#include <cstdint>

constexpr std::int64_t seconds_per_minute = 60;
constexpr std::int64_t seconds_per_hour = 60 * seconds_per_minute;
constexpr std::int64_t seconds_per_day = 24 * seconds_per_hour;
