// Files that an interrupted run left under their private names: put back
// at the start of every run that acts, and said in every mode.
#pragma once

#include <string>
#include <vector>

#include "core/display_text.h"
#include "core/parked_names.h"
#include "core/station_listing.h"

// What became of a parked file at the start of a run; the station's file
// system (platform/station_files.h) tells it.
enum class parked_fate {
    put_back,       // renamed back to its name
    left,           // not put back: the run only looks
    name_taken,     // its name exists again: it stays parked
    owner_running,  // the process that parked it (or one with its id) runs
    failed,         // the rename back failed (or would) for another reason
};

struct parked_file {
    std::string parked;  // as listed
    parked_name parts;
    parked_fate fate;
    std::string reason;  // why it failed, in the system's words
};

// The line that says what became of one parked file, ending in "\n";
// names shown in `charset`.
std::string parked_file_line(const parked_file& file, text_charset charset);

// The listing as putting back would leave it: each of `parked` that would
// come back (parked_fate::left) listed under its name, no longer as parked.
// A dry run selects and matches on it, so that it previews what the run
// that acts does.
station_listing listing_after_put_back(const station_listing& listing,
                                       const std::vector<parked_file>& parked);

// The entry that holds `name` now: the parked file of `parked` that would
// come back as `name`, when one would; otherwise `name` itself.
std::string entry_now(const std::vector<parked_file>& parked, const std::string& name);
