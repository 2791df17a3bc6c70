// The steps every mode takes to open the station once the standard
// descriptors are held (hold_standard_descriptors, first of all): the
// directories entered, one listing with what interrupted runs left parked,
// and for the modes that show the station its PG.DIR. Each mode calls them
// where its own order needs them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/display_text.h"
#include "core/station_listing.h"
#include "program/pg_dir_lookup.h"

// Enters each of `directories` in turn. False, after a line on standard
// error that names the directory (shown in `charset`) and why, when one
// cannot be entered.
bool enter_directories(const std::vector<std::string>& directories, text_charset charset);

// Deletes the stale hole lists found (the normal *.OLH files); a file that
// cannot be deleted stays, without a message. Returns how many were deleted.
std::size_t purge_stale_hole_lists(const std::vector<std::string>& stale_hole_lists);

// The not_a_station_line (review_lines.h) for the current directory.
std::string not_a_station_line_here(text_charset charset);

// What a mode asks of the station when it opens it.
struct station_use {
    bool put_back;  // put back what interrupted runs parked
    // Delete the stale hole lists, after the listing, where the directory
    // looks like a station (looks_like_station).
    bool purge;
    // A folder that is not a station (looks_like_station) ends the run, as
    // first listed, before anything is put back.
    bool needs_station;
    bool needs_hole_lists;  // no hole list ends the run
    bool loads_index;       // load PG.DIR, after all that, never before
};

struct opened_station {
    station_listing listing;
    directory_index index;            // empty unless loaded
    std::string notes;                // a line per parked file, for the mode to show
    std::vector<parked_file> parked;  // every parked file found, with its fate
    std::size_t purged = 0;           // the stale hole lists deleted
    // What the mode shows now, each line ending in "\n": why the run ends
    // (after "No partially downloaded files exist.", the count of stale hole
    // lists deleted when any were, and in a folder that is not a station
    // the not_a_station_line), or "Can't open PG.DIR.\n"
    // when it goes on without it; often empty.
    std::string message;
    bool usable = false;  // false: the run ends, status 1, after the message
};

// Lists the station in the current directory (as `use` says, ending the
// run in a folder that is not a station, then putting back parked files
// and listing again when any came back), then as `use` says purges, checks
// that there is a hole list and loads PG.DIR, stopping at the first that
// ends the run. Notes name files in `charset`.
opened_station open_station(const station_use& use, text_charset charset);

// What opening the station found (its notes and its message), as a mode
// says it: whole lines, either part possibly empty.
struct station_tidings {
    std::string before_work;  // said at once, before any page or action
    std::string after_work;   // said once the work is over
};

// Where a mode says it. On standard error (the modes that write no screen)
// all of it comes first: a line per parked file, then the message, each
// line after "tomrix: " there (tell_opened_station). The
// review shows the message before its pages, and the parked files below the
// message that ended the run early, after an empty line, where they stay
// when the terminal is given back (after a walk, the tally's own lines
// below it hold them: show_summary).
enum class tidings_shown { on_standard_error, on_review_screen };
station_tidings opened_station_tidings(const opened_station& station, tidings_shown where);

// Says on standard error, for a mode that writes no screen, what opening
// the station found (opened_station_tidings). Returns `station.usable`.
bool tell_opened_station(const opened_station& station);
