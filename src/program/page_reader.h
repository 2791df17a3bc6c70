// Fetching what one review page knows about a hole list, through the
// station's file system: its PG.DIR record and its hole list, once.
#pragma once

#include <string>

#include "core/page_facts.h"
#include "platform/station_context.h"
#include "program/pg_dir_lookup.h"

// Takes `names`, the hole list's as its listing derived them, and when they
// hold a file number fetches the file's PG.DIR record and reads its hole
// list (and when it was modified), telling whether a hole list that could
// not be read was lost with the station directory.
page_facts fetch_page_facts(const std::string& file_name, const hole_file_names& names,
                            const directory_index& index, const station_context& context);

// The line, ending in "\n", that says hole list `file_name` (shown in
// `charset`) could not be opened because the program ran out of
// descriptors or memory (page_facts::out_of_resources).
std::string out_of_resources_line(const std::string& file_name, text_charset charset);
