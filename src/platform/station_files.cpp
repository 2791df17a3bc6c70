// What every station file system shares: the open file's ownership.
#include "platform/station_files.h"

station_file& station_file::operator=(station_file&& other) noexcept {
    if (this != &other) {
        owner->close_file(*this);
        owner = other.owner;
        handle = std::exchange(other.handle, closed);
        modified = other.modified;
    }
    return *this;
}

station_file::~station_file() { owner->close_file(*this); }
