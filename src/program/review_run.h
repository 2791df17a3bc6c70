// The run: the title, the stale hole lists, and the walk over the hole lists.
#pragma once

#include <string>

#include "platform/station_context.h"
#include "program/review_page.h"
#include "program/tally_page.h"

// Counts one page's outcome in `tallies`: Continue always, Delete only when
// it succeeded, Fake out as soon as the dummy existed, a name without a file
// number (`hole_list`) as skipped, and a D or F that could not finish as
// failed too.
void count_outcome(review_tallies& tallies, const page_result& result, const std::string& hole_list);

// The whole run on the context's station and console, from the title to the
// summary, in the listing's order,
// and then, on a console that closes when the program ends, a wait for any
// key. What interrupted runs left parked is put back first, before the stale
// hole lists are purged, and a line for each is shown at the end, below the
// tally. Returns the exit status: 1 when the directory cannot be listed
// (said at the window's top-left), there is no hole list or PG.DIR cannot
// be read; 1 after the summary, with the reason below it, when a hole list
// could not be opened because the program ran out of descriptors or memory
// (the walk ends there), or because the station directory has been
// removed; otherwise 0 after the summary.
int run_review(const station_context& context);
