// Station directories written for the tools.
#include "station_writer.h"

#include <filesystem>
#include <fstream>

bool write_station(const std::string& dir, const std::vector<station_entry>& entries) {
    std::error_code error;
    // The error is not looked at: without the directory the first entry's file cannot be opened,
    // and that gives false.
    std::filesystem::create_directories(dir, error);
    for (const station_entry& entry : entries) {
        std::ofstream out(dir + "/" + entry.name, std::ios::binary);
        out << entry.bytes;
        if (!out) return false;
    }
    return true;
}
