// The selection by age that --older-than makes, for the report and the
// script actions alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/parked_files.h"
#include "core/station_listing.h"
#include "platform/station_files.h"

// The positions in `listing`'s hole lists, in their order, of those that
// have a file number and whose entry was last modified more than `days` x
// 24 hours before `now`; a hole list that `parked` would put back is dated
// from where it is now (see entry_now). The entries are read through `files`.
std::vector<std::size_t> select_older_than(const station_listing& listing, int days, std::int64_t now,
                                           station_file_system& files,
                                           const std::vector<parked_file>& parked = {});
