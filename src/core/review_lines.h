// The lines the review says of its walk: the line at the top of each page
// (where the walk stands, what the page before came to), and the line for a
// folder that is not a station. Plain functions of what they tell.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/display_text.h"

// What the page before came to, as far as the next page tells it. A key
// whose action failed said so on its own page, and Continue changes
// nothing: neither is told again.
enum class last_page_kind { untold, deleted, faked_out, skipped };

struct walk_place {
    std::size_t number;  // this page's place in the walk, from 1
    std::size_t total;   // every hole list of the walk, those without a number too
    last_page_kind last = last_page_kind::untold;
    // deleted, faked out: the base name; skipped: the hole list's name.
    std::string last_name = {};
    bool act_deleted = false;  // deleted: an act file went with the hole list
    std::string dummy = {};    // faked out: the dummy's name
    std::size_t purged = 0;    // first page: the stale *.OLH files deleted at start
};

// "Hole list 3 of 12." and what there is to tell, e.g. "  Last: 1A2F deleted
// (hole list and act file).": one line of at most 80 columns, without a
// line end, names shown in `charset`, cut at a word boundary.
std::string format_walk_line(const walk_place& place, text_charset charset);

// `line` cut to at most `columns` characters, at the last space that lets
// it fit when it is longer (at `columns` when there is none).
std::string cut_at_word(std::string_view line, int columns);

// The line, ending in "\n", that says that `directory` (shown in `charset`,
// cut from the left with "..." where it is too long for the line) holds no
// PG.DIR and how a station is named: for a run in a folder that is not one.
std::string not_a_station_line(std::string_view directory, text_charset charset);
