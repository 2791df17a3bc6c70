// Fetching what one review page knows about a hole list, through the
// station's file system: its PG.DIR record and its hole list, once.
#pragma once

#include <string>

#include "review/directory_index.h"
#include "review/page_facts.h"

// Takes `names`, the hole list's as its listing derived them, and when they
// hold a file number fetches the file's PG.DIR record and reads its hole
// list (and when it was modified).
page_facts fetch_page_facts(const std::string& file_name, const hole_file_names& names,
                            const directory_index& index);
