// The station report: the listing, the rows fetched and written out.
#include "program/station_report.h"

#include <numeric>
#include <vector>

#include "core/exit_status.h"
#include "core/report_rows.h"
#include "program/age_selection.h"
#include "program/open_station.h"
#include "program/output_lines.h"
#include "program/page_reader.h"

namespace {

// Why the report cannot go on, said on standard error after "tomrix: ";
// status_failure.
int report_failure(const std::string& message, plain_output& output) {
    output.written();  // what was reported comes first
    print_error_lines(output, message);
    return status_failure;
}

// Writes one row; false when the output could not be written, which ends
// the report there.
bool write_row(const report_row& row, report_format format, bool& first, const station_context& context,
               std::int64_t now) {
    context.output.print(format_report_row_start(format, first));
    context.output.print(format_report_row(row, format, context.charset, now));
    first = false;
    return !context.output.failed();
}

// The row of a lone act file, from its entry.
report_row lone_act_file_row(const std::string& name, station_file_system& files) {
    report_row row{name, {}};
    row.lone_act_file = true;
    if (std::optional<entry_status> entry = files.status_of(name)) {
        row.facts.modified = entry->modified;
        row.size = entry->size;
    }
    return row;
}

// The rows to report: every hole list, or with `older_than_days` those the
// age selects.
std::vector<std::size_t> rows_to_report(const station_listing& listing, std::optional<int> older_than_days,
                                        std::int64_t now, station_file_system& files) {
    if (older_than_days) return select_older_than(listing, *older_than_days, now, files);
    std::vector<std::size_t> rows(listing.hole_lists.size());
    std::iota(rows.begin(), rows.end(), std::size_t{0});
    return rows;
}

}  // namespace

int run_report(report_format format, std::optional<int> older_than_days, const station_context& context) {
    // Parked files are said, not put back: the report touches nothing.
    opened_station station;
    bool usable = list_station_files(station, context) && require_station(station, context);
    if (usable) look_at_parked(station, context);
    usable = usable && load_station_index(station, context);
    if (!tell_opened_station(station, context, usable)) return status_failure;
    const station_listing& listing = station.listing;
    const directory_index& index = station.index;
    text_charset charset = context.charset;
    plain_output& output = context.output;
    std::int64_t now = context.clock();
    std::vector<std::size_t> rows = rows_to_report(listing, older_than_days, now, context.files);
    // The lone act files follow the hole lists; an age never selects them.
    bool lone_act_rows = !older_than_days && !listing.lone_act_files.empty();
    // A report without rows is still a report: for a person the review's
    // words in place of the columns, for a program its empty form.
    if (rows.empty() && !lone_act_rows && format == report_format::text) {
        output.print("No partially downloaded files exist.\n");
        return output.written() ? status_success : status_failure;
    }
    output.print(format_report_header(format));
    bool first = true;
    for (std::size_t i : rows) {
        const listed_hole_list& hole_list = listing.hole_lists[i];
        std::string name(hole_list.name);
        report_row row{name, fetch_page_facts(name, names_of(listing, hole_list), index, context)};
        if (row.facts.out_of_resources) return report_failure(out_of_resources_line(name, charset), output);
        if (row.facts.station_removed) {
            return report_failure(listing_failure_message(removed_station_reason), output);
        }
        // A name without a file number is dated from its entry.
        if (!row.facts.modified) {
            if (std::optional<entry_status> entry = context.files.status_of(name))
                row.facts.modified = entry->modified;
        }
        if (!write_row(row, format, first, context, now)) return status_failure;
    }
    // After the hole lists, what was left of those deleted part way; never
    // selected by age: the receiver may still be writing one.
    if (lone_act_rows) {
        for (const std::string& name : listing.lone_act_files) {
            report_row row = lone_act_file_row(name, context.files);
            if (!row.size && context.files.station_removed()) {
                return report_failure(listing_failure_message(removed_station_reason), output);
            }
            if (!write_row(row, format, first, context, now)) return status_failure;
        }
    }
    output.print(format_report_end(format, !first));
    return output.written() ? status_success : status_failure;
}
