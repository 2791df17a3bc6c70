// Loading PG.DIR and showing one record of it.
#include "receiver_files/directory_index.h"

#include <cerrno>
#include <string>

#include "receiver_files/directory_file.h"
#include "receiver_files/directory_read.h"
#include "review/station_files.h"
#include "review/terminal.h"

namespace {

int directory_descriptor = -1;
std::vector<index_entry> directory_index;

// Reads up to `size` bytes from `offset`, short only at the end of the file.
// -1 on a read error.
ssize_t read_fully(void* buffer, std::size_t size, off_t offset) {
    std::size_t done = 0;
    while (done < size) {
        ssize_t count = directory_read(directory_descriptor, static_cast<char*>(buffer) + done,
                                       size - done, offset + static_cast<off_t>(done));
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return -1;
        if (count == 0) break;
        done += static_cast<std::size_t>(count);
    }
    return static_cast<ssize_t>(done);
}

}  // namespace

void load_directory_index() {
    directory_descriptor = open_regular_file("PG.DIR", link_rule::follow);
    if (directory_descriptor < 0) {
        console_print("Can't open PG.DIR.\n");
        return;
    }
    // Only the records that the index can hold are ever read.
    std::string bytes(directory_record_size * directory_index_capacity, '\0');
    ssize_t count = read_fully(bytes.data(), bytes.size(), 0);
    if (count < 0) {
        console_print("Error reading PG.DIR.\n");
        end_program(1);
    }
    bytes.resize(static_cast<std::size_t>(count));
    directory_index = build_directory_index(bytes);
}

std::int32_t show_directory_entry(std::uint32_t file_number) {
    const index_entry* entry = find_index_entry(directory_index, file_number);
    if (entry == nullptr) return -1;
    char bytes[directory_record_size];
    if (read_fully(bytes, sizeof bytes, entry->offset) != static_cast<ssize_t>(sizeof bytes)) {
        return -1;
    }
    directory_record record = decode_directory_record({bytes, sizeof bytes});
    // PG.DIR may have been rewritten since it was indexed: a record that
    // now belongs to another file is no entry for this one.
    if (record.file_number != file_number) return -1;
    console_print(format_directory_lines(record, console_charset()));
    return record.length;
}
