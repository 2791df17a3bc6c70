// A station's files as one pass over its directory saw them, the same on
// every platform: the hole lists in the broadcast's order, which act and
// dummy files belong to which hole list, and what else the modes need.
// Plain functions of the names a listing saw.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/derived_names.h"
#include "core/short_names.h"

// A position in a listing's companions that no companion has.
inline constexpr std::uint32_t no_companion = UINT32_MAX;

// One hole list as a listing saw it: the name as spelled on disk, and what
// the pages, reports and actions need of the names derived from it, worked
// out once when the listing is finished: the length of its base name, the
// file number it starts with (read_hex_number, as derive_hole_file_names
// reads it), which orders the listing, and where its act and dummy files
// are in the listing's companions (companion_on_disk's rule), if anywhere.
struct listed_hole_list {
    short_name name;
    std::uint8_t base_length = 0;
    std::optional<std::uint32_t> file_number;
    std::uint32_t act = no_companion;
    std::uint32_t dummy = no_companion;

    std::string_view base() const { return name.view().substr(0, base_length); }
};

// The station's files as one pass over its directory saw them: the normal
// files (regular files, not symbolic links, directories or devices, with a
// short name) named *.OLH and *.HOL, how every entry named *.ACT or *.DL
// is spelled, and the act files left without their hole list. A snapshot:
// later changes do not affect it.
struct station_listing {
    // Why the directory could not be listed, in full or part way; then the
    // rest says nothing and no mode may go on as if the station were empty.
    std::optional<std::string> failure;
    std::vector<std::string> stale_hole_lists;  // *.OLH, in the directory's order
    // *.HOL, by file number, then name; names without a number last: the
    // order of the broadcast, the same for the review and the report.
    std::vector<listed_hole_list> hole_lists;
    // Entries named *.HOL that are not normal files (a directory, a FIFO, a
    // link), so that a script naming one can be told what it is.
    std::vector<std::string> odd_hole_lists;
    // Regular files under a private name (see read_parked_name), by name.
    std::vector<std::string> parked;
    // Entries named *.ACT or *.DL of any kind, ordered by their upper-case
    // form, then as spelled.
    std::vector<short_name> companions;
    // Entries named *.ACT that are not normal files, by name.
    std::vector<std::string> odd_act_files;
    // The normal files named *.ACT whose base, in any letter case, is the
    // base of no entry named *.HOL (a hole list, one that is not a normal
    // file, or one parked under its private name), in the order of
    // companions: what a kill between a hole list's deletion and its act
    // file's leaves. An act file whose base is a hole list's in another
    // case is never one of them: to the receiver, which folds case, it may
    // be that hole list's data. None in a folder that is no station
    // (looks_like_station).
    std::vector<std::string> lone_act_files;
    // The positions in hole_lists ordered by base name as companions are
    // ordered: the index that finds a base's case twins.
    std::vector<std::uint32_t> by_base;
    // An entry of any kind named PG.DIR, in any letter case, is there.
    bool has_directory_file = false;
};

// The one line that says a listing failed (its failure, or the station
// directory found removed later), ending in "\n".
std::string listing_failure_message(const std::string& reason);

// True when the directory looks like a station: it holds PG.DIR or a hole
// list with a file number. A station whose files have all arrived still has
// its PG.DIR; a folder without either is not one (a TRIP.HOL of the
// operator's own makes none), and nothing in it is deleted.
bool looks_like_station(const station_listing& listing);

// How many of the listing's hole lists have a file number: the pages of a
// review.
std::size_t numbered_hole_lists(const station_listing& listing);

// Files one directory entry into `listing`; `is_normal_file` tells whether
// it is a regular file (not a link, directory or device).
void add_to_listing(station_listing& listing, std::string_view name, bool is_normal_file);

// Orders what add_to_listing gathered and finds each hole list's
// companions; call after the last entry (again after adding more), or after
// setting `failure`: then the listing keeps only the failure.
void finish_listing(station_listing& listing);

// The names of the files that belong with `hole_list`, one of the finished
// `listing`'s: its base, its act and dummy files as the listing spells them
// or, where it saw none, the base with ".ACT" and ".DL", and its file
// number. Short names all: making them allocates nothing.
hole_file_names names_of(const station_listing& listing, const listed_hole_list& hole_list);

// How the companion of hole list `base` with `extension` (ACT or DL) is
// spelled on disk, as the finished `listing` saw it; none when there is no
// such entry. finish_listing finds each hole list's by this rule.
// The exact spelling comes first, then the base spelled exactly with the
// extension in any case. Failing those, the base matches in any letter
// case, unless another hole list's base differs from `base` only in letter
// case: then only this exact base counts, so that a page never touches a
// file that belongs to another page. The program reads each hole list's
// companions from the listing; this lookup is the rule's own form, which
// its tests hold to their cases.
std::optional<std::string> companion_on_disk(const station_listing& listing, std::string_view base,
                                             std::string_view extension);
