// Hole lists of any content through the reader and the status lines.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "fuzz_check.h"
#include "receiver_files/hole_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first four bytes, when there are enough, are the directory length.
    std::int32_t directory_length = -1;
    if (size >= 4) {
        std::memcpy(&directory_length, data, 4);
        data += 4;
        size -= 4;
    }
    std::string text(reinterpret_cast<const char*>(data), size);
    text += '\0';  // fmemopen wants room; the reader stops at the end anyway
    std::FILE* in = fmemopen(text.data(), size == 0 ? 1 : size, "r");
    if (in == nullptr) return 0;
    std::optional<hole_list_summary> holes = read_hole_list(in);
    std::fclose(in);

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
