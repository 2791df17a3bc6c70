// Writes the station directories that the tools make: the demo station and
// the one the screen pictures are drawn from.
#pragma once

#include <string>
#include <vector>

struct station_entry {
    std::string name;
    std::string bytes;
    // Its modification time this many days back (0: now), as an entry that
    // has waited that long for the rest of its file.
    int days_old = 0;
};

// Creates `dir` when it is missing and writes every entry into it; false
// when one of them cannot be written or dated.
bool write_station(const std::string& dir, const std::vector<station_entry>& entries);
