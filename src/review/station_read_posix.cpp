// Reads at an offset straight from the file system, apart from the other
// file operations so that tests can link a version that fails.
#include <unistd.h>

#include <cerrno>

#include "review/station_files.h"

std::optional<std::size_t> read_at(station_file file, std::uint64_t offset, char* buffer,
                                   std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        ssize_t count = pread(static_cast<int>(file.handle), buffer + done, size - done,
                              static_cast<off_t>(offset + done));
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return std::nullopt;
        if (count == 0) break;
        done += static_cast<std::size_t>(count);
    }
    return done;
}
