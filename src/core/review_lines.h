// The lines the review says of its walk: the line at the top of each page
// (where the walk stands, what the page before came to), the summary's
// rows, and the line for a folder that is not a station. Plain functions of
// what they tell.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/display_text.h"

// What the page before came to, as far as the next page tells it. A key
// whose action failed said so on its own page, and Continue changes
// nothing: neither is told again.
enum class last_page_kind { untold, deleted, faked_out };

struct walk_place {
    std::size_t number;  // this page's place in the walk, from 1
    std::size_t total;   // the pages of the walk: hole lists with a file number
    last_page_kind last = last_page_kind::untold;
    std::string last_name = {};  // deleted, faked out: the base name
    bool act_deleted = false;    // deleted: an act file went with the hole list
    std::string dummy = {};      // faked out: the dummy's name
    std::size_t purged = 0;      // first page: the stale *.OLH files deleted at start
};

// "Hole list 3 of 12." and what there is to tell, e.g. "  Last: 1A2F deleted
// (hole list and act file).": one line of at most 80 columns, without a
// line end, names shown in `charset`, cut at a word boundary.
std::string format_walk_line(const walk_place& place, text_charset charset);

// "2 stale .OLH files" ("1 stale .OLH file"): the stale hole lists deleted
// at start, as each line that tells of them counts them.
std::string stale_files_count(std::size_t count);

// "Deleted at start: 2 stale .OLH files.": the sentence that the first
// page's line and the screen with no hole list to review say it in.
std::string deleted_at_start_words(std::size_t count);

// What the operator's choices came to, and what the walk did by itself.
// 32 bits, so that a station with more than 32,767 partial files still
// counts right.
struct review_tallies {
    std::int32_t continued = 0;
    std::int32_t deleted = 0;
    std::int32_t faked_out = 0;
    // Pages whose D or F said "Couldn't ...": a Fake out whose dummy was
    // made counts as faked out too.
    std::int32_t failed = 0;
    // The names without a file number that the walk reached (no page, no
    // key), in listing order, as spelled on disk.
    std::vector<std::string> skipped = {};
    std::size_t purged = 0;  // the stale hole lists deleted at start
};

// The summary's rows, for window rows first_summary_row down at
// summary_column (core/page_layout.h), without the column's indent: the
// three counts, then the Failed, Skipped and Purged rows each only when
// its count is not 0. Names are shown in `charset`; no row runs past
// column 80.
std::vector<std::string> summary_rows(const review_tallies& tallies, text_charset charset);

// The line, ending in "\n", that says that `folder` (shown in `charset`,
// cut from the left with "..." where it is too long for the line) holds no
// PG.DIR and how a station is named: for a run in a folder that is not one.
std::string not_a_station_line(std::string_view folder, text_charset charset);
