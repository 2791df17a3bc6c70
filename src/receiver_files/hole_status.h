// The status lines of a review page, read from the file's hole list.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "receiver_files/hole_list.h"

// Reads hole list `file_name`; none when it is missing, not a regular file,
// or cannot be read as a hole list.
std::optional<hole_list_summary> read_hole_list_file(const std::string& file_name);

// Prints the Length and Status lines of hole list `file_name` at the cursor,
// or "Can't scan .HOL file!\n" (and the Length line when `directory_length`
// is known) when it cannot be read.
void show_hole_status(const std::string& file_name, std::int32_t directory_length);
