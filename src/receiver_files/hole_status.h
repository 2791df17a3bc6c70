// The status lines of a review page, read from the file's hole list.
#pragma once

#include <cstdint>
#include <string>

// Prints the Length and Status lines of hole list `file_name` at the cursor,
// or "Can't scan .HOL file!\n" (and the Length line when `directory_length`
// is known) when it cannot be read.
void show_hole_status(const std::string& file_name, std::int32_t directory_length);
