// The station report (--list): one row per hole list with the facts of its
// review page, fetched and worked out by the page's own code, for a pipe, a
// file or a plain terminal. It touches nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "receiver_files/display_text.h"
#include "review/page_facts.h"

enum class report_format { text, tsv, json };

struct report_row {
    std::string name;  // the hole list's file name as on disk
    page_facts facts;
};

// The header line of `format` (text and tsv, ending in "\n"); "[\n" for json.
std::string format_report_header(report_format format);

// One row: a line ending in "\n" for text and tsv, one JSON object for json.
// Untrusted bytes are shown in `charset`, as the page shows them (either
// way valid UTF-8); text gives each age from `now` (seconds since 1970).
std::string format_report_row(const report_row& row, report_format format, text_charset charset,
                              std::int64_t now);

// How long ago, in one short word: "59m", "47h", "12d"; "0m" for a time to come.
std::string format_age(std::int64_t seconds);

// `utf8` as a JSON string, quotes included.
std::string json_string(std::string_view utf8);

// Reports the station in the current directory on standard output, ordered
// by file number, then name; names without one come last. Returns the exit
// status: 1 when there is no hole list, PG.DIR has a read error or the
// output could not be written (each said on standard error), otherwise 0.
int run_report(report_format format, text_charset charset);
