// The station directory as the review sees it: MS-DOS style searches for
// normal files, deletion that honours read-only files, and exclusive
// creation of dummy files. All names are relative to the current directory
// and used exactly as spelled on disk.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// An MS-DOS 8.3 name: 1 to 8 characters without a period, a period, and an
// extension of 1 to 3 characters; never a hidden name (leading period).
bool is_short_name(std::string_view name);

// True when `name` is a short name whose extension equals `extension` in any
// letter case.
bool has_extension(std::string_view name, std::string_view extension);

// The station's files in one pass over the current directory: the normal
// files (regular files, not symbolic links, directories or devices, with a
// short name) named *.OLH and *.HOL, each in the order the directory yields
// them. A snapshot: later changes do not affect it. Also remembers how every
// entry named *.ACT or *.DL is spelled, for on_disk_spelling.
struct station_listing {
    std::vector<std::string> stale_hole_lists;  // *.OLH
    std::vector<std::string> hole_lists;        // *.HOL
};
station_listing list_station();

// The spelling on disk of `name` (an ACT or DL name) in any letter case, as
// seen by the last list_station; `name` itself when none was seen.
std::string on_disk_spelling(std::string_view name);

enum class delete_outcome { deleted, missing, failed };

// Deletes a regular file. A file whose owner-write bit is clear is read-only
// and is not deleted (failed), even for the superuser; so is anything that is
// not a regular file. missing: no entry of that name.
delete_outcome delete_file(const std::string& name);

enum class dummy_outcome { created, kept, failed };

// Makes an empty file `name` without ever truncating, replacing or writing
// through an existing one. kept: a regular file of that name (any letter
// case) is already there and stays as it is. failed: anything else is in the
// way or the file cannot be created.
dummy_outcome make_dummy_file(const std::string& name);

// Opens a regular file for reading without blocking on FIFOs or devices.
// Returns the descriptor, or -1 when there is none or it is not a regular file.
int open_regular_file(const char* name);
