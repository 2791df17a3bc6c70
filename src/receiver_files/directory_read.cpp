// PG.DIR reads go straight to the file system.
#include "receiver_files/directory_read.h"

#include <unistd.h>

ssize_t directory_read(int descriptor, void* buffer, std::size_t size, off_t offset) {
    return pread(descriptor, buffer, size, offset);
}
