// The run's directory index: PG.DIR read once, kept open for the lookups.
#pragma once

#include <cstdint>

// Reads PG.DIR into the index. Prints "Can't open PG.DIR.\n" and leaves the
// index empty when there is no regular PG.DIR to open; on a read error prints
// "Error reading PG.DIR.\n" and ends the program with status 1.
void load_directory_index();

// Prints the directory lines of `file_number`'s record and yields its
// directory length; yields -1 and prints nothing when PG.DIR does not list
// it or its record cannot be read.
std::int32_t show_directory_entry(std::uint32_t file_number);
