// A PG.DIR read that fails as a broken disk would.
#include <cerrno>

#include "receiver_files/directory_read.h"

ssize_t directory_read(int, void*, std::size_t, off_t) {
    errno = EIO;
    return -1;
}
