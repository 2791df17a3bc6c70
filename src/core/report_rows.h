// The rows of the station report (--list) in its three formats: one row
// per hole list with the facts of its review page, then one per act file
// left without its hole list. Plain functions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/display_text.h"
#include "core/page_facts.h"
#include "core/report_format.h"

struct report_row {
    std::string name;  // the hole list's (or lone act file's) file name as on disk
    page_facts facts;  // of a lone act file, only when it was last modified
    // A lone act file (station_listing::lone_act_files): status act_only,
    // its size, when it could be told, as the bytes received.
    bool lone_act_file = false;
    std::optional<std::int64_t> size = std::nullopt;
};

// The header line of `format` (text and tsv, ending in "\n"); "[\n" for json.
std::string format_report_header(report_format format);

// One row: a line ending in "\n" for text and tsv, one JSON object for json.
// Untrusted bytes are shown in `charset`, as the page shows them (either
// way valid UTF-8); text gives each age from `now` (seconds since 1970).
std::string format_report_row(const report_row& row, report_format format, text_charset charset,
                              std::int64_t now);

// What goes before a row: for json the indent, after a comma and a line end
// unless it is the first; nothing for text and tsv.
std::string format_report_row_start(report_format format, bool first);

// What ends the report after its rows (`any_rows`: one was written): for
// json the array's close, on a line of its own; nothing for text and tsv.
std::string format_report_end(report_format format, bool any_rows);

// How long ago, in one short word: "59m", "47h", "12d"; "0m" for a time to come.
std::string format_age(std::int64_t seconds);

// `utf8` as a JSON string, quotes included.
std::string json_string(std::string_view utf8);
