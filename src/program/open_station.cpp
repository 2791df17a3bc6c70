// Opening the station, the same way for every mode.
#include "program/open_station.h"

#include <optional>

#include "core/parked_files.h"
#include "core/review_lines.h"
#include "platform/station_files.h"
#include "program/plain_output.h"

namespace {

// Puts back (with `put_back`) the parked files of `listing` whose process
// has ended, gives each with its fate in `parked` and a line for it in
// `notes`, and lists again when any came back, so that what came back is
// seen like any other file.
void put_back_and_list_again(station_listing& listing, bool put_back, std::string& notes,
                             std::vector<parked_file>& parked, text_charset charset) {
    if (listing.parked.empty()) return;
    parked = put_back_parked_files(listing.parked, put_back);
    bool any_back = false;
    for (const parked_file& file : parked) {
        notes += parked_file_line(file, charset);
        any_back |= file.fate == parked_fate::put_back;
    }
    if (any_back) listing = list_station();
}

// The line, ending in "\n", that ends a script's run in a folder that is
// not a station: the whole path, since standard error is no 80-column screen,
// shown as the operator's -C DIR is (a path is in the locale's charset).
std::string not_a_station_error_here(text_charset charset) {
    std::optional<std::string> here = current_directory();
    return display_argument(here ? *here : ".", charset) +
           " is not a station: no PG.DIR and no hole list with a file number (-C DIR names one)\n";
}

}  // namespace

bool enter_directories(const std::vector<std::string>& directories, text_charset charset) {
    for (const std::string& directory : directories) {
        if (std::optional<std::string> reason = enter_directory(directory)) {
            print_error("tomrix: cannot enter directory '" + display_argument(directory, charset) +
                        "': " + *reason + "\n");
            return false;
        }
    }
    return true;
}

std::size_t purge_stale_hole_lists(const std::vector<std::string>& stale_hole_lists) {
    std::size_t deleted = 0;
    for (const std::string& name : stale_hole_lists) {
        if (delete_file(name) == delete_outcome::deleted) ++deleted;
    }
    return deleted;
}

std::string not_a_station_line_here(text_charset charset) {
    std::optional<std::string> here = current_directory();
    return not_a_station_line(here ? *here : ".", charset);
}

station_tidings opened_station_tidings(const opened_station& station, tidings_shown where) {
    if (where == tidings_shown::on_standard_error) return {station.notes + station.message, ""};
    return {station.message, station.notes.empty() ? "" : "\n" + station.notes};
}

bool tell_opened_station(const opened_station& station) {
    print_error_lines(opened_station_tidings(station, tidings_shown::on_standard_error).before_work);
    return station.usable;
}

opened_station open_station(const station_use& use, text_charset charset) {
    opened_station station;
    station.listing = list_station();
    // Before anything is put back: a script pointed at the wrong folder
    // touches nothing there.
    if (!station.listing.failure && use.needs_station && !looks_like_station(station.listing)) {
        station.message = not_a_station_error_here(charset);
        return station;
    }
    if (!station.listing.failure) {
        put_back_and_list_again(station.listing, use.put_back, station.notes, station.parked, charset);
    }
    if (station.listing.failure) {
        station.message = listing_failure_message(*station.listing.failure);
        return station;
    }
    // A folder that is not a station loses nothing: a run started in the
    // wrong place deletes no *.OLH file there.
    if (use.purge && looks_like_station(station.listing)) {
        station.purged = purge_stale_hole_lists(station.listing.stale_hole_lists);
    }
    if (use.needs_hole_lists && station.listing.hole_lists.empty()) {
        station.message = "No partially downloaded files exist.\n";
        // What the run deleted by itself is said even where nothing is left to review.
        if (station.purged > 0)
            station.message += "Deleted at start: " + stale_files_count(station.purged) + ".\n";
        if (!looks_like_station(station.listing)) station.message += not_a_station_line_here(charset);
        return station;
    }
    if (use.loads_index) {
        directory_load load = load_directory_index(station.index);
        station.message = directory_load_message(load);
        if (load == directory_load::read_error) return station;
    }
    station.usable = true;
    return station;
}
