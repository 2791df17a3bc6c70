// The station report: the listing, the rows fetched and written out.
#include "program/station_report.h"

#include <numeric>
#include <vector>

#include "core/parked_files.h"
#include "platform/station_files.h"
#include "program/age_selection.h"
#include "program/open_station.h"
#include "program/page_reader.h"
#include "program/plain_output.h"

namespace {

// Why the report cannot go on, said on standard error after "tomrix: ";
// the status 1.
int report_failure(const std::string& message) {
    output_written();  // what was reported comes first
    print_error_lines(message);
    return 1;
}

// Writes one row; false when the output could not be written, which ends
// the report there.
bool write_row(const report_row& row, report_format format, bool& first, text_charset charset,
               std::int64_t now) {
    print_output(format_report_row_start(format, first));
    print_output(format_report_row(row, format, charset, now));
    first = false;
    return !output_failed();
}

// The row of a lone act file, from its entry.
report_row lone_act_file_row(const std::string& name) {
    report_row row{name, {}};
    row.lone_act_file = true;
    row.facts.modified = entry_modified(name);
    row.size = entry_size(name);
    return row;
}

}  // namespace

int run_report(report_format format, std::optional<int> older_than_days, text_charset charset) {
    opened_station station = open_station({.put_back = false,
                                           .purge = false,
                                           .needs_station = true,
                                           .needs_hole_lists = false,
                                           .loads_index = true},
                                          charset);
    if (!tell_opened_station(station)) return 1;
    const station_listing& listing = station.listing;
    const directory_index& index = station.index;
    std::int64_t now = seconds_now();
    std::vector<std::size_t> rows;
    if (older_than_days) {
        rows = select_older_than(listing, *older_than_days, now);
    } else {
        rows.resize(listing.hole_lists.size());
        std::iota(rows.begin(), rows.end(), std::size_t{0});
    }
    // The lone act files follow the hole lists; an age never selects them.
    bool lone_act_rows = !older_than_days && !listing.lone_act_files.empty();
    // A report without rows is still a report: for a person the review's
    // words in place of the columns, for a program its empty form.
    if (rows.empty() && !lone_act_rows && format == report_format::text) {
        print_output("No partially downloaded files exist.\n");
        return output_written() ? 0 : 1;
    }
    print_output(format_report_header(format));
    bool first = true;
    for (std::size_t i : rows) {
        const listed_hole_list& hole_list = listing.hole_lists[i];
        std::string name(hole_list.name);
        report_row row{name, fetch_page_facts(name, names_of(listing, hole_list), index)};
        if (row.facts.out_of_resources) return report_failure(out_of_resources_line(name, charset));
        if (row.facts.station_removed)
            return report_failure(listing_failure_message(removed_directory_reason));
        // A name without a file number is dated from its entry.
        if (!row.facts.modified) row.facts.modified = entry_modified(name);
        if (!write_row(row, format, first, charset, now)) return 1;
    }
    // After the hole lists, what was left of those deleted part way; never
    // selected by age: the receiver may still be writing one.
    if (lone_act_rows) {
        for (const std::string& name : listing.lone_act_files) {
            report_row row = lone_act_file_row(name);
            if (!row.size && station_directory_removed()) {
                return report_failure(listing_failure_message(removed_directory_reason));
            }
            if (!write_row(row, format, first, charset, now)) return 1;
        }
    }
    print_output(format_report_end(format, !first));
    return output_written() ? 0 : 1;
}
