// The run: the title, the stale hole lists, and the walk over the hole lists.
#pragma once

#include <string>
#include <vector>

// Deletes the stale hole lists found (the normal *.OLH files); a file that
// cannot be deleted stays, without a message.
void purge_stale_hole_lists(const std::vector<std::string>& stale_hole_lists);

// The whole run; never returns. Ends with status 1 when there is no hole
// list, otherwise through the summary with status 0.
[[noreturn]] void run_review();
