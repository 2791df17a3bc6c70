// Hole lists of any content through the reader and the status lines.
#include <cstdint>
#include <cstring>
#include <string>

#include "core/hole_list.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first four bytes, when there are enough, are the directory length.
    std::int32_t directory_length = -1;
    if (size >= 4) {
        std::memcpy(&directory_length, data, 4);
        data += 4;
        size -= 4;
    }
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::optional<hole_list_summary> holes = read_hole_list(text);
    // In pieces of a size the input picks, the same must come out.
    std::size_t piece_size = size == 0 ? 1 : 1 + data[0] % 7;
    std::size_t at = 0;
    std::optional<hole_list_summary> in_pieces = read_hole_list([&] {
        std::string_view piece = text.substr(std::min(at, size), piece_size);
        at += piece_size;
        return piece;
    });
    FUZZ_CHECK(in_pieces.has_value() == holes.has_value());
    if (holes) {
        FUZZ_CHECK(format_hole_status(in_pieces, directory_length) ==
                   format_hole_status(holes, directory_length));
    }

    std::string lines = format_hole_status(holes, directory_length);
    FUZZ_CHECK(!lines.empty() && lines.back() == '\n');
    FUZZ_CHECK(is_safe_to_print(lines));
    if (holes) {
        int percent = percent_complete(holes->length, holes->missing);
        FUZZ_CHECK(percent >= 0 && percent <= 100);
    } else {
        FUZZ_CHECK(lines.rfind("Can't scan .HOL file!\n", 0) == 0);
    }
    return 0;
}
