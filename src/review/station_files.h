// The station directory's file system as the review sees it: one pass that
// lists it, files opened for reading, deletion that honours read-only files,
// and exclusive creation of dummy files. All names are relative to the
// current directory and used exactly as spelled on disk. One implementation
// per platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "review/station_names.h"

// Holds each of the standard descriptors 0, 1 and 2 that is closed on
// /dev/null, so that no station file opened later can take the keyboard's
// or the screen's place. Call first, in every mode. Ends the program (status
// 126) when that cannot be done.
void hold_standard_descriptors();

// Makes `path` the current directory. False when it cannot be entered.
bool enter_directory(const std::string& path);

// The station's files in one pass over the current directory.
station_listing list_station();

enum class delete_outcome {
    deleted,
    missing,  // no entry of that name
    failed,   // read-only, not a regular file, or the file system refused
    // The entry was swapped for another file while being deleted, and a new
    // file has taken the name since: the file that was checked is kept under
    // set_aside_name(name).
    set_aside,
};

// Deletes a regular file. A file whose owner-write bit is clear is read-only
// and is not deleted (failed), even for the superuser; so is anything that is
// not a regular file. The file that is checked is the file that is removed,
// even when another process renames a file into its place meanwhile.
delete_outcome delete_file(const std::string& name);

// The visible name beside `name` under which delete_file keeps a file it
// could not put back.
std::string set_aside_name(const std::string& name);

enum class dummy_outcome { created, kept, failed };

// Makes an empty file `name` without ever truncating, replacing or writing
// through an existing one. kept: a regular file `name` is already there and
// stays as it is. failed: anything else is in the way or the file cannot be
// created.
dummy_outcome make_dummy_file(const std::string& name);

// A file open for reading.
struct station_file {
    std::intptr_t handle;
    std::int64_t modified;  // when it was last modified, in seconds since 1970-01-01 UTC
};

enum class link_rule { follow, refuse };

// Opens a regular file for reading without blocking on FIFOs or devices;
// with link_rule::refuse never through a symbolic link. None when there is
// no such file or it is not a regular file. The modification time is that
// of the file opened, from the check that it is a regular file.
std::optional<station_file> open_for_reading(const std::string& name, link_rule links);

// Reads the next bytes into `buffer`: the count, 0 at the end of the file,
// none on a read error.
std::optional<std::size_t> read_next(station_file file, char* buffer, std::size_t size);

// Reads `size` bytes from `offset`: the count, short only at the end of the
// file; none on a read error. Kept in a file of its own, so that tests can
// link a version that fails.
std::optional<std::size_t> read_at(station_file file, std::uint64_t offset, char* buffer,
                                   std::size_t size);

void close_file(station_file file);
