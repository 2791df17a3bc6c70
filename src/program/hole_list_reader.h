// A hole list read from the station directory.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/hole_list.h"
#include "platform/station_files.h"

struct hole_list_reading {
    // None when the file is missing, not a regular file, or cannot be read
    // as a hole list.
    std::optional<hole_list_summary> holes;
    // When the file read was last modified; none when it could not be opened.
    std::optional<std::int64_t> modified;
    // It could not be opened because the program ran out of descriptors or
    // memory: a failure of the run, not of the file.
    bool out_of_resources = false;
};

// Reads hole list `file_name` from the station in `files`, never through a
// symbolic link. The file is closed again on every path.
hole_list_reading read_hole_list_file(const std::string& file_name, station_file_system& files);
