// Writes station directories: the demo station, the one the screen pictures
// are drawn from, the benchmark's and the tests' stations.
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

// Makes the file at `path`, or replaces what it held, with `bytes`; false
// when it cannot be written whole.
bool write_station_file(const std::string& path, const std::string& bytes);

// Writes `entry` into the directory `dir` and dates it; false when it cannot
// be written or dated.
bool write_station_entry(const std::string& dir, const station_entry& entry);

// Creates `dir` when it is missing and writes every entry into it; false
// when one of them cannot be written or dated.
bool write_station(const std::string& dir, const std::vector<station_entry>& entries);
