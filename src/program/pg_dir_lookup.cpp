// Loading PG.DIR and fetching one record of it.
#include "program/pg_dir_lookup.h"

directory_load load_directory_index(directory_index& index, station_file_system& files) {
    index.file = files.open_for_reading("PG.DIR", link_rule::follow, nullptr);
    if (!index.file) return directory_load::not_opened;
    // Only the records that the index can hold are ever read.
    std::string bytes(directory_record_size * directory_index_capacity, '\0');
    std::optional<std::size_t> count = files.read_at(*index.file, 0, bytes.data(), bytes.size());
    if (!count) return directory_load::read_error;
    bytes.resize(*count);
    index.entries = build_directory_index(bytes);
    return directory_load::loaded;
}

std::string directory_load_message(directory_load load) {
    switch (load) {
        case directory_load::not_opened: return "Can't open PG.DIR.\n";
        case directory_load::read_error: return "Error reading PG.DIR.\n";
        case directory_load::loaded: break;
    }
    return {};
}

std::optional<directory_record> fetch_directory_record(const directory_index& index,
                                                       std::uint32_t file_number,
                                                       station_file_system& files) {
    const index_entry* entry = find_index_entry(index.entries, file_number);
    if (entry == nullptr || !index.file) return std::nullopt;
    char bytes[directory_record_size];
    std::optional<std::size_t> count = files.read_at(*index.file, entry->offset, bytes, sizeof bytes);
    if (!count) return std::nullopt;
    return decode_record_of({bytes, *count}, file_number);
}
