// What a review page knows about one hole list, and the lines it shows of
// it: plain functions of the facts (page_reader fetches them).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/derived_names.h"
#include "core/display_text.h"
#include "core/hole_list.h"
#include "core/pg_dir.h"

struct page_facts {
    hole_file_names names;
    std::optional<directory_record> record;  // none: PG.DIR has no entry
    std::optional<hole_list_summary> holes;  // none: the hole list is unreadable
    std::optional<std::int64_t> modified;    // the hole list's, when it could be opened
    // The hole list could not be opened because the program ran out of
    // descriptors or memory: nothing is known of the file itself.
    bool out_of_resources = false;
    // The hole list could not be read because the station directory has
    // been removed: nothing more can be done in it.
    bool station_removed = false;
};

// The directory length the status lines measure against: -1 when PG.DIR
// has no entry, as the receiver's own tools show it.
std::int32_t directory_length_of(const page_facts& facts);

// The page's lines from the file number down to the status, each ending in
// "\n"; for a name without a file number, the line saying it is ignored.
std::string format_page_lines(const page_facts& facts, text_charset charset);
