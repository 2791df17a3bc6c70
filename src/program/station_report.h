// The station report (--list): one row per hole list with the facts of its
// review page, fetched and worked out by the page's own code, for a pipe, a
// file or a plain terminal. It touches nothing.
#pragma once

#include <optional>

#include "core/report_format.h"
#include "platform/station_context.h"

// Reports the context's station on standard output, in the
// listing's order (by file number, then name; names without one last);
// with `older_than_days` only the hole lists select_older_than selects.
// Parked files are said, not put back. No row is a report too: the text
// form says "No partially downloaded files exist.", tsv gives its header,
// json an empty array. Returns the exit status (exit_status.h):
// status_failure when the directory cannot be listed or is not a station,
// PG.DIR has a read error, a hole list cannot be opened because the
// program ran out of something (each said on standard error), or the
// output could not be written (the report stops at the failed write; the
// caller says why), otherwise status_success.
int run_report(report_format format, std::optional<int> older_than_days, const station_context& context);
