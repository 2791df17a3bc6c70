// The station report: the listing, the rows fetched and written out.
#include "program/station_report.h"

#include <chrono>
#include <numeric>
#include <vector>

#include "program/open_station.h"
#include "program/page_reader.h"
#include "core/parked_files.h"
#include "program/plain_output.h"
#include "platform/station_files.h"

namespace {

// Why the report cannot go on, said on standard error; the status 1.
int report_failure(const std::string& message) {
    output_written();  // what was reported comes first
    print_error(message);
    return 1;
}

}  // namespace

std::int64_t seconds_now() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

std::vector<std::size_t> select_older_than(const station_listing& listing, int days, std::int64_t now,
                                           const std::vector<parked_file>& parked) {
    std::vector<std::size_t> selected;
    for (std::size_t i = 0; i < listing.hole_lists.size(); ++i) {
        if (!listing.hole_list_names[i].file_number) continue;
        std::optional<std::int64_t> modified = entry_modified(entry_now(parked, listing.hole_lists[i]));
        if (modified && is_older_than(*modified, days, now)) selected.push_back(i);
    }
    return selected;
}

int run_report(report_format format, std::optional<int> older_than_days, text_charset charset) {
    opened_station station = open_station({.put_back = false, .purge = false, .needs_hole_lists = true,
                                           .loads_index = true},
                                          charset);
    print_error(station.notes);
    if (!station.usable) return report_failure(station.message);
    print_error(station.message);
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
    print_output(format_report_header(format));
    bool first = true;
    for (std::size_t i : rows) {
        const std::string& name = listing.hole_lists[i];
        report_row row{name, fetch_page_facts(name, listing.hole_list_names[i], index)};
        if (row.facts.out_of_resources) {
            return report_failure("tomrix: " + out_of_resources_line(name, charset));
        }
        // A name without a file number is dated from its entry.
        if (!row.facts.modified) row.facts.modified = entry_modified(name);
        if (format == report_format::json) print_output(first ? "  " : ",\n  ");
        print_output(format_report_row(row, format, charset, now));
        first = false;
    }
    if (format == report_format::json) print_output(first ? "]\n" : "\n]\n");
    if (!output_written()) {
        print_error("tomrix: the report could not be written\n");
        return 1;
    }
    return 0;
}
