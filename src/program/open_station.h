// The steps a mode takes to open the station once the standard descriptors
// are held (hold_standard_descriptors, first of all): the station entered,
// one listing with what interrupted runs left parked, the stale hole lists
// purged, and for the modes that show the station its PG.DIR. Each mode
// calls the steps it needs, in its own order; each step that can end the
// run returns false after setting the station's message.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/parked_files.h"
#include "core/station_listing.h"
#include "platform/station_context.h"
#include "program/pg_dir_lookup.h"

// Enters each of `directories` in turn. False, after a line on standard
// error that names the directory and why, when one cannot be entered.
bool enter_station(const std::vector<std::string>& directories, const station_context& context);

// The not_a_station_line (review_lines.h) for the station directory.
std::string not_a_station_line_here(const station_context& context);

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
};

// Lists the station. False when it cannot be listed.
bool list_station_files(opened_station& station, const station_context& context);

// False in a folder that is not a station (looks_like_station): a script
// pointed at the wrong folder touches nothing there. Before anything is put
// back.
bool require_station(opened_station& station, const station_context& context);

// Puts back the parked files whose process has ended, gives each with its
// fate and a line for it in the notes, and lists again when any came back,
// so that what came back is seen like any other file. False when that
// listing fails.
bool put_back_parked(opened_station& station, const station_context& context);

// The same without touching anything: each parked file's fate is what
// putting it back would come to.
void look_at_parked(opened_station& station, const station_context& context);

// Deletes the stale hole lists found (the normal *.OLH files) where the
// folder looks like a station: one started in the wrong place loses
// nothing. A file that cannot be deleted stays, without a message.
void purge_stale_hole_lists(opened_station& station, const station_context& context);

// False when there is no hole list: the message says so, with what was
// purged and, in a folder that is not a station, the not_a_station_line.
bool require_hole_lists(opened_station& station, const station_context& context);

// Loads PG.DIR, after all the rest, never before; the message says when it
// cannot be opened. False on a read error.
bool load_station_index(opened_station& station, const station_context& context);

// Says on standard error, for a mode that writes no screen, what opening
// the station found, before any action: a line per parked file, then the
// message, each line after "tomrix: ". Returns `usable`.
bool tell_opened_station(const opened_station& station, const station_context& context, bool usable);
