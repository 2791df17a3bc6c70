// Opening a hole list and printing its status.
#include "receiver_files/hole_status.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "review/station_files.h"
#include "review/terminal.h"

// Feeds a hole list file to read_hole_list through one reused buffer of 4096 bytes, and prints the
// status lines made from the summary.
std::optional<hole_list_summary> read_hole_list_file(const std::string& file_name) {
    int descriptor = open_regular_file(file_name.c_str(), link_rule::refuse);
    if (descriptor < 0) return std::nullopt;
    char buffer[4096];
    bool failed = false;
    std::optional<hole_list_summary> holes = read_hole_list([&]() -> std::string_view {
        ssize_t count;
        while ((count = read(descriptor, buffer, sizeof buffer)) < 0 && errno == EINTR) {
        }
        // The parser sees a read error as an empty piece, just like the end of the file. The flag
        // lets a summary that still parsed be dropped afterwards.
        failed |= count < 0;
        return {buffer, static_cast<std::size_t>(std::max<ssize_t>(count, 0))};
    });
    close(descriptor);
    if (failed) return std::nullopt;
    return holes;
}

void show_hole_status(const std::string& file_name, std::int32_t directory_length) {
    console_print(format_hole_status(read_hole_list_file(file_name), directory_length));
}
