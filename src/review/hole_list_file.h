// A hole list read from the station directory.
#pragma once

#include <optional>
#include <string>

#include "receiver_files/hole_list.h"

// Reads hole list `file_name`, never through a symbolic link; none when it
// is missing, not a regular file, or cannot be read as a hole list. The
// file is closed again on every path.
std::optional<hole_list_summary> read_hole_list_file(const std::string& file_name);
