// The station directory as the review sees it: MS-DOS style searches for
// normal files, deletion that honours read-only files, and exclusive
// creation of dummy files. All names are relative to the current directory
// and used exactly as spelled on disk.
#pragma once

#include <optional>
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
// them, and how every entry named *.ACT or *.DL is spelled. A snapshot:
// later changes do not affect it.
struct station_listing {
    std::vector<std::string> stale_hole_lists;  // *.OLH
    std::vector<std::string> hole_lists;        // *.HOL
    // Entries named *.ACT or *.DL of any kind, ordered by their upper-case
    // form, then as spelled.
    std::vector<std::string> companions;
    // The base names of hole_lists, in the same order as companions.
    std::vector<std::string> hole_list_bases;
};
station_listing list_station();

// How the companion of hole list `base` with `extension` (ACT or DL) is
// spelled on disk, as `listing` saw it; none when there is no such entry.
// The base matches in any letter case, unless another hole list's base
// differs from `base` only in letter case: then only this exact base counts,
// so that a page never touches a file that belongs to another page. The
// extension matches in any case; the exact spelling is preferred.
std::optional<std::string> companion_on_disk(const station_listing& listing,
                                             std::string_view base, std::string_view extension);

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

enum class link_rule { follow, refuse };

// Opens a regular file for reading without blocking on FIFOs or devices;
// with link_rule::refuse never through a symbolic link. Returns the
// descriptor, or -1 when there is none or it is not a regular file.
int open_regular_file(const char* name, link_rule links);
