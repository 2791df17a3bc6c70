// PG.DIR contents of any kind through the index, the lookup and the lines.
#include <cstdint>
#include <string>

#include "core/pg_dir.h"
#include "fuzz_check.h"
#include "station_writer.h"

namespace {

// Walks the text one line at a time, from `start` to the next line end. Empty text fails too: the
// loop never runs and the count at the bottom stays 0.
void check_lines(const std::string& lines, text_charset charset) {
    FUZZ_CHECK(is_safe_to_print(lines));
    std::size_t start = 0;
    int count = 0;
    while (start < lines.size()) {
        std::size_t end = lines.find('\n', start);
        // A last line without its line end fails here, before `end` is used as a length.
        FUZZ_CHECK(end != std::string::npos);
        std::string_view line(lines.data() + start, end - start);
        // The label's colon stands in column 12 whatever the text holds.
        FUZZ_CHECK(line.size() > 11 && line[11] == ':' && character_count(line.substr(0, 11)) == 11);
        // Counted in characters, not bytes, so a two-byte UTF-8 character adds one to the width.
        std::size_t width = character_count(line);
        FUZZ_CHECK(width == 21 || width == 24 || width == 52 || width == 32);
        if (charset == text_charset::ascii) {
            for (unsigned char c : line) FUZZ_CHECK(c < 0x80);
        }
        start = end + 1;
        ++count;
    }
    FUZZ_CHECK(count == 4 || count == 5);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<index_entry> index = build_directory_index(bytes);
    // The division drops a cut record at the end: two and a half records give two entries.
    FUZZ_CHECK(index.size() == std::min<std::size_t>(size / directory_record_size, 1000));
    for (const index_entry& entry : index) {
        // File numbers may repeat, so the lookup may return another entry, but none that stands
        // later in the data.
        const index_entry* first = find_index_entry(index, entry.file_number);
        FUZZ_CHECK(first != nullptr && first->offset <= entry.offset);
        directory_record record = decode_directory_record(bytes.substr(entry.offset, directory_record_size));
        FUZZ_CHECK(record.file_number == entry.file_number);
        // Only the first 112 bytes must survive decoding and encoding unchanged; any after them
        // are not compared.
        FUZZ_CHECK(encode_directory_record(record).substr(0, 112) == bytes.substr(entry.offset, 112));
        check_lines(format_directory_lines(record, text_charset::utf8), text_charset::utf8);
        check_lines(format_directory_lines(record, text_charset::ascii), text_charset::ascii);
    }
    return 0;
}
