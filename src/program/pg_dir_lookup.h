// The run's directory index: PG.DIR read once, kept open for the lookups.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/pg_dir.h"
#include "platform/station_files.h"

struct directory_index {
    std::optional<station_file> file;  // PG.DIR, open until the program ends
    std::vector<index_entry> entries;
};

enum class directory_load { loaded, not_opened, read_error };

// Reads PG.DIR from the station in `files` into `index`. not_opened: there is no regular PG.DIR to
// open; the index stays empty and the run goes on. read_error: the run ends.
directory_load load_directory_index(directory_index& index, station_file_system& files);

// What the run says about a load: "Can't open PG.DIR.\n",
// "Error reading PG.DIR.\n", or nothing when it loaded.
std::string directory_load_message(directory_load load);

// The record of `file_number` as PG.DIR holds it now, read through
// `files`; none when the index does not list it or its record cannot be
// read.
std::optional<directory_record> fetch_directory_record(const directory_index& index,
                                                       std::uint32_t file_number, station_file_system& files);
