// A read at an offset that fails as a broken disk would, for the PG.DIR
// read-error path.
#include "review/station_files.h"

std::optional<std::size_t> read_at(station_file, std::uint64_t, char*, std::size_t) {
    return std::nullopt;
}
