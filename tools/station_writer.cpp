// Station directories written for the tools, the benchmark and the tests,
// through std::filesystem so that it builds for every platform.
#include "station_writer.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>

// Binary mode keeps each \n a single byte on Windows too, so the file holds exactly the bytes
// given.
bool write_station_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    // Closing flushes what is still buffered, so a write that fails only then also makes the
    // result false.
    out.close();
    return static_cast<bool>(out);
}

bool write_station_entry(const std::string& dir, const station_entry& entry) {
    std::string path = dir + "/" + entry.name;
    if (!write_station_file(path, entry.bytes)) return false;
    // Dated after the writing, which would itself set the time to now. At 0 the file keeps the
    // time of its writing.
    if (entry.days_old > 0) {
        // The file clock's own now gives the type last_write_time takes; 42 days become 1008
        // hours.
        auto then = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * entry.days_old);
        std::error_code error;
        std::filesystem::last_write_time(path, then, error);
        if (error) return false;
    }
    return true;
}

bool write_station(const std::string& dir, const std::vector<station_entry>& entries) {
    std::error_code error;
    // A directory that is already there is no error. One that could not be made shows when the
    // first entry fails to be written.
    std::filesystem::create_directories(dir, error);
    for (const station_entry& entry : entries) {
        if (!write_station_entry(dir, entry)) return false;
    }
    return true;
}

namespace {

// Lowest byte first whatever the host's order: 0x1A2F becomes 2F 1A 00 00. It overwrites in place,
// so bytes must already reach offset + 4.
void put_little_endian_32(std::string& bytes, std::size_t offset, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>(value >> (8 * i));
}

// The whole field, zeros included, rather than up to the first zero.
template <std::size_t size>
std::string_view view(const std::array<char, size>& field) {
    return {field.data(), size};
}

// The rest of the field stays zero: "G4ABC" in 20 is five letters and fifteen zeros. A text that
// fills the field has no zero after it.
template <std::size_t size>
std::array<char, size> field_from(std::string_view text) {
    std::array<char, size> field{};
    std::copy_n(text.begin(), std::min(size, text.size()), field.begin());
    return field;
}

}  // namespace

// The string starts at full size and each replace puts in as many bytes as it takes out, so the
// later offsets hold: the title ends at 48, the time at 112.
std::string encode_directory_record(const directory_record& record) {
    std::string bytes(directory_record_size, '\0');
    put_little_endian_32(bytes, 0, record.file_number);
    put_little_endian_32(bytes, 4, static_cast<std::uint32_t>(record.length));
    bytes.replace(8, 40, view(record.title));
    bytes.replace(48, 20, view(record.sender));
    bytes.replace(68, 20, view(record.addressee));
    bytes.replace(88, 20, view(record.keywords));
    put_little_endian_32(bytes, 108, record.time);
    return bytes;
}

// The values are in the order of the record's members. Sender, addressee and keywords share one
// type, so swapping them would still compile.
directory_record make_directory_record(std::uint32_t file_number, std::int32_t length, std::string_view title,
                                       std::string_view sender, std::string_view addressee,
                                       std::string_view keywords, std::uint32_t time) {
    return {file_number,
            length,
            field_from<40>(title),
            field_from<20>(sender),
            field_from<20>(addressee),
            field_from<20>(keywords),
            time};
}
