// The age rule of --older-than: when a hole list counts as older than a
// number of days. The selection by age (program/age_selection) applies it
// to a station's entries.
#pragma once

#include <cstdint>

#include "core/time_units.h"

// Whether a file modified at `modified` was modified more than `days` x 24
// hours before `now` (all in seconds since 1970): a file modified at a
// time to come is never older.
constexpr bool is_older_than(std::int64_t modified, int days, std::int64_t now) {
    return now - modified > static_cast<std::int64_t>(days) * seconds_per_day;
}
