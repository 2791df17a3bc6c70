// Reading a hole list file in pieces through the station's file system.
#include "program/hole_list_reader.h"

hole_list_reading read_hole_list_file(const std::string& file_name, station_file_system& files) {
    // A link swapped in after the listing counts as unreadable, as a
    // vanished file does.
    open_failure failure = open_failure::unopenable;
    std::optional<station_file> file = files.open_for_reading(file_name, link_rule::refuse, &failure);
    if (!file) return {std::nullopt, std::nullopt, failure == open_failure::out_of_resources};
    char buffer[4096];
    bool failed = false;
    std::optional<hole_list_summary> holes = read_hole_list([&]() -> std::string_view {
        std::optional<std::size_t> count = files.read_next(*file, buffer, sizeof buffer);
        failed |= !count;
        return {buffer, count.value_or(0)};
    });
    if (failed) holes.reset();
    return {holes, file->modified, false};
}
