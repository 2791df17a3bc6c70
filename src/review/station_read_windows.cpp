// Reads at an offset straight from the file system, apart from the other
// file operations so that tests can link a version that fails.
#include <windows.h>

#include <algorithm>

#include "review/station_files.h"

std::optional<std::size_t> read_at(station_file file, std::uint64_t offset, char* buffer,
                                   std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        std::uint64_t at = offset + done;
        OVERLAPPED position{};
        position.Offset = static_cast<DWORD>(at);
        position.OffsetHigh = static_cast<DWORD>(at >> 32);
        DWORD count = 0;
        auto length = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 30));
        if (!ReadFile(reinterpret_cast<HANDLE>(file.handle), buffer + done, length, &count, &position)) {
            if (GetLastError() == ERROR_HANDLE_EOF) break;
            return std::nullopt;
        }
        if (count == 0) break;
        done += count;
    }
    return done;
}
