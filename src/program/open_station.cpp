// Opening the station, in steps that each mode takes in its order.
#include "program/open_station.h"

#include <optional>

#include "core/parked_files.h"
#include "core/review_lines.h"
#include "program/output_lines.h"

namespace {

// The line, ending in "\n", that ends a script's run in a folder that is
// not a station: the whole path, since standard error is no 80-column screen,
// shown as the operator's -C DIR is (a path is in the locale's charset).
std::string not_a_station_error_here(const station_context& context) {
    std::optional<std::string> here = context.files.station_path();
    return display_argument(here ? *here : ".", context.charset) +
           " is not a station: no PG.DIR and no hole list with a file number (-C DIR names one)\n";
}

// Takes the parked files' fates, with a line each; lists again when any
// came back.
bool take_parked_fates(opened_station& station, const station_context& context, bool put_back) {
    if (station.listing.parked.empty()) return true;
    station.parked = context.files.put_back_parked_files(station.listing.parked, put_back);
    bool any_back = false;
    for (const parked_file& file : station.parked) {
        station.notes += parked_file_line(file, context.charset);
        any_back |= file.fate == parked_fate::put_back;
    }
    return !any_back || list_station_files(station, context);
}

}  // namespace

bool enter_station(const std::vector<std::string>& directories, const station_context& context) {
    for (const std::string& directory : directories) {
        if (std::optional<std::string> reason = context.files.enter_station(directory)) {
            context.output.print_error("tomrix: cannot enter directory '" +
                                       display_argument(directory, context.charset) + "': " + *reason + "\n");
            return false;
        }
    }
    return true;
}

std::string not_a_station_line_here(const station_context& context) {
    std::optional<std::string> here = context.files.station_path();
    return not_a_station_line(here ? *here : ".", context.charset);
}

bool list_station_files(opened_station& station, const station_context& context) {
    station.listing = context.files.list_station();
    if (!station.listing.failure) return true;
    station.message = listing_failure_message(*station.listing.failure);
    return false;
}

bool require_station(opened_station& station, const station_context& context) {
    if (looks_like_station(station.listing)) return true;
    station.message = not_a_station_error_here(context);
    return false;
}

bool put_back_parked(opened_station& station, const station_context& context) {
    return take_parked_fates(station, context, true);
}

void look_at_parked(opened_station& station, const station_context& context) {
    take_parked_fates(station, context, false);
}

void purge_stale_hole_lists(opened_station& station, const station_context& context) {
    if (!looks_like_station(station.listing)) return;
    for (const std::string& name : station.listing.stale_hole_lists) {
        if (context.files.delete_file(name) == delete_outcome::deleted) ++station.purged;
    }
}

bool require_hole_lists(opened_station& station, const station_context& context) {
    if (!station.listing.hole_lists.empty()) return true;
    station.message = "No partially downloaded files exist.\n";
    // What the run deleted by itself is said even where nothing is left to review.
    if (station.purged > 0) station.message += deleted_at_start_words(station.purged) + "\n";
    if (!looks_like_station(station.listing)) station.message += not_a_station_line_here(context);
    return false;
}

bool load_station_index(opened_station& station, const station_context& context) {
    directory_load load = load_directory_index(station.index, context.files);
    station.message = directory_load_message(load);
    return load != directory_load::read_error;
}

bool tell_opened_station(const opened_station& station, const station_context& context, bool usable) {
    print_error_lines(context.output, station.notes + station.message);
    return usable;
}
