// Writes station directories: the demo station, the one the screen pictures
// are drawn from, the benchmark's and the tests' stations; and the PG.DIR
// records they hold, which the program itself only ever reads.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/pg_dir.h"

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

// The 114 bytes of `record` as PG.DIR stores them (the unused two bytes 0).
std::string encode_directory_record(const directory_record& record);

// A record with its text fields copied from C strings, cut to their size.
directory_record make_directory_record(std::uint32_t file_number, std::int32_t length, std::string_view title,
                                       std::string_view sender, std::string_view addressee,
                                       std::string_view keywords, std::uint32_t time);
