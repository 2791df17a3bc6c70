// The naming rules of a station directory, the same on every platform:
// which names are MS-DOS 8.3 names, and which act and dummy files belong to
// which hole list. Plain functions of the names a listing saw.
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

// The station's files as one pass over its directory saw them: the normal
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

// Files one directory entry into `listing`; `is_normal_file` tells whether
// it is a regular file (not a link, directory or device).
void add_to_listing(station_listing& listing, std::string_view name, bool is_normal_file);

// Orders what add_to_listing gathered; call once, after the last entry.
void finish_listing(station_listing& listing);

// How the companion of hole list `base` with `extension` (ACT or DL) is
// spelled on disk, as `listing` saw it; none when there is no such entry.
// The base matches in any letter case, unless another hole list's base
// differs from `base` only in letter case: then only this exact base counts,
// so that a page never touches a file that belongs to another page. The
// extension matches in any case; the exact spelling is preferred.
std::optional<std::string> companion_on_disk(const station_listing& listing,
                                             std::string_view base, std::string_view extension);
