// The naming rules of a station directory, the same on every platform:
// which names are MS-DOS 8.3 names, and which act and dummy files belong to
// which hole list. Plain functions of the names a listing saw.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/derived_names.h"

// An MS-DOS 8.3 name: 1 to 8 characters without a period, a period, and an
// extension of 1 to 3 characters; never a hidden name (leading period).
bool is_short_name(std::string_view name);

// True when `name` is a short name whose extension equals `extension` in any
// letter case.
bool has_extension(std::string_view name, std::string_view extension);

// A short name held in place: a listing holds one for each of a large
// station's many files, in 13 bytes and without allocating.
class short_name {
  public:
    static constexpr std::size_t longest = 12;  // 8 + period + 3

    short_name() = default;
    // `name` must be a short name (is_short_name).
    explicit short_name(std::string_view name);

    std::string_view view() const { return {characters_.data(), size_}; }
    operator std::string_view() const { return view(); }

    friend bool operator==(const short_name& a, std::string_view b) { return a.view() == b; }

  private:
    std::array<char, longest> characters_{};
    std::uint8_t size_ = 0;
};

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

// The one line that says a listing failed, ending in "\n".
std::string listing_failure_message(const std::string& reason);

// A file parked under a private name while it is being deleted: NAME, a
// short name of a kind a run deletes (*.HOL, *.ACT, *.OLH), followed by ".tomrix-" and the decimal id of the process that
// parked it.
struct parked_name {
    std::string name;  // the name it had, and gets back
    long process;
};

// `name` with its private name for `process`.
std::string private_name(std::string_view name, long process);

// The same, written into `out` in place of what it held: without
// allocating when `out` has room for it (a short name's private name needs
// at most private_name_room characters).
void write_private_name(std::string& out, std::string_view name, long process);
inline constexpr std::size_t private_name_room = 12 + 8 + 20;

// The parts of a private name; none for any other name (NAME not a short
// name of a kind a run deletes, no id, a sign, a leading zero, or an id beyond any process's).
std::optional<parked_name> read_parked_name(std::string_view entry);

// How the companion of hole list `base` with `extension` (ACT or DL) is
// spelled on disk, as the finished `listing` saw it; none when there is no
// such entry. finish_listing finds each hole list's by this rule.
// The exact spelling comes first, then the base spelled exactly with the
// extension in any case. Failing those, the base matches in any letter
// case, unless another hole list's base differs from `base` only in letter
// case: then only this exact base counts, so that a page never touches a
// file that belongs to another page.
std::optional<std::string> companion_on_disk(const station_listing& listing, std::string_view base,
                                             std::string_view extension);

// The hole lists looked up by the names an operator gives them: each one by
// its file name and by its base name, in any letter case.
struct hole_list_lookup {
    // (file name or base name, hole list), ordered by the first in upper
    // case. Views into the hole lists the lookup was made from.
    std::vector<std::pair<std::string_view, std::string_view>> keys;
};

// The lookup of `hole_lists`, which must outlive it.
hole_list_lookup make_hole_list_lookup(const std::vector<listed_hole_list>& hole_lists);
hole_list_lookup make_hole_list_lookup(const std::vector<std::string>& hole_lists);

// The files of `names` (which must outlive it) looked up by their file name
// alone, in any letter case, as find_hole_list finds them: a lone act file
// is named only as itself, never by a base that names hole lists.
hole_list_lookup make_file_name_lookup(const std::vector<std::string>& names);

struct hole_list_match {
    std::optional<std::string> found;     // the one hole list `name` means
    std::vector<std::string> candidates;  // when it could mean more than one
};

// The hole list that `name` means: the file name or base name spelled
// exactly; failing that, in another letter case. Found only when exactly one
// hole list matches at the first of those steps that matches any; otherwise
// the candidates of that step, or nothing at all.
hole_list_match find_hole_list(const hole_list_lookup& lookup, std::string_view name);
