// The one call through which PG.DIR is read, kept apart so that tests can
// link a version that fails.
#pragma once

#include <sys/types.h>

#include <cstddef>

// As pread(2): the count of bytes read, 0 at the end, -1 with errno on error.
ssize_t directory_read(int descriptor, void* buffer, std::size_t size, off_t offset);
