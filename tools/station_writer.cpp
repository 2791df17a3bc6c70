// Station directories written for the tools, the benchmark and the tests,
// through std::filesystem so that it builds for every platform.
#include "station_writer.h"

#include <chrono>
#include <filesystem>
#include <fstream>

bool write_station_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    out.close();
    return static_cast<bool>(out);
}

bool write_station_entry(const std::string& dir, const station_entry& entry) {
    std::string path = dir + "/" + entry.name;
    if (!write_station_file(path, entry.bytes)) return false;
    if (entry.days_old > 0) {
        auto then = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * entry.days_old);
        std::error_code error;
        std::filesystem::last_write_time(path, then, error);
        if (error) return false;
    }
    return true;
}

bool write_station(const std::string& dir, const std::vector<station_entry>& entries) {
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    for (const station_entry& entry : entries) {
        if (!write_station_entry(dir, entry)) return false;
    }
    return true;
}
