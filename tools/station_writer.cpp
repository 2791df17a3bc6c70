// Station directories written for the tools.
#include "station_writer.h"

#include <chrono>
#include <filesystem>
#include <fstream>

bool write_station(const std::string& dir, const std::vector<station_entry>& entries) {
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    for (const station_entry& entry : entries) {
        std::string path = dir + "/" + entry.name;
        {
            std::ofstream out(path, std::ios::binary);
            out << entry.bytes;
            out.close();
            if (!out) return false;
        }
        if (entry.days_old > 0) {
            auto then = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * entry.days_old);
            std::filesystem::last_write_time(path, then, error);
            if (error) return false;
        }
    }
    return true;
}
