// The run's directory index: PG.DIR read once, kept open for the lookups.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "receiver_files/directory_file.h"
#include "review/station_files.h"

struct directory_index {
    std::optional<station_file> file;  // PG.DIR, open until the program ends
    std::vector<index_entry> entries;
};

enum class directory_load { loaded, not_opened, read_error };

// Reads PG.DIR into `index`. Prints "Can't open PG.DIR.\n" and leaves the
// index empty when there is no regular PG.DIR to open (the run goes on);
// prints "Error reading PG.DIR.\n" on a read error (the run ends).
directory_load load_directory_index(directory_index& index);

// The record of `file_number` as PG.DIR holds it now; none when the index
// does not list it or its record cannot be read.
std::optional<directory_record> fetch_directory_record(const directory_index& index,
                                                       std::uint32_t file_number);
