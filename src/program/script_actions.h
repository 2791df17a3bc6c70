// Delete and Fake out called from a script (--delete, --fake-out): each
// NAME acted on exactly as D or F on its page, without the key prompt, or
// in a dry run only checked.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/station_context.h"

enum class script_action { delete_files, fake_out };

struct script_request {
    script_action action;
    std::vector<std::string> names;
    // In place of names: every hole list select_older_than selects.
    std::optional<int> older_than_days;
    bool dry_run = false;
    // No line per file on standard output, and nothing said of an age that
    // selects nothing; every failure is still said.
    bool quiet = false;
};

// In a folder that is not a station, says so and touches nothing. Else
// puts back what interrupted runs parked (not in a dry run), then acts on
// the hole list each name means (see find_hole_list), in the context's
// station as one listing saw it; stale hole lists are left alone. Every
// name is looked up before anything is done, and a hole list named again
// is acted on and told once, at its first naming. Says on standard output,
// one line per name, what was done (or would be), each line written out
// before the next file is touched; and on standard error, after "tomrix: ",
// what went wrong, in the page's words with the reason after them; names
// are shown in the context's charset. Returns the exit status: 0 when every name was
// (or would be) done in full, otherwise 1, also when the directory cannot
// be listed or is not a station, or the output could not be written (the
// caller says why). An age that selects no hole list is said on standard
// error and is no failure.
int run_script_actions(const script_request& request, const station_context& context);
