// The review's lines about its walk.
#include "core/review_lines.h"

#include "core/page_layout.h"
#include "core/text_window.h"
#include "core/utf8.h"

namespace {

std::string last_page_words(const walk_place& place, text_charset charset) {
    std::string name = display_text(place.last_name, charset);
    switch (place.last) {
        case last_page_kind::deleted:
            return name + (place.act_deleted ? " deleted (hole list and act file)."
                                             : " deleted (hole list; no act file).");
        case last_page_kind::faked_out:
            return name + " faked out (" + display_text(place.dummy, charset) + " made).";
        case last_page_kind::untold: break;
    }
    return {};
}

}  // namespace

std::string format_walk_line(const walk_place& place, text_charset charset) {
    std::string line =
        "Hole list " + std::to_string(place.number) + " of " + std::to_string(place.total) + ".";
    if (place.last != last_page_kind::untold) line += "  Last: " + last_page_words(place, charset);
    if (place.purged > 0) line += "  " + deleted_at_start_words(place.purged);
    return cut_at_word(line, window_columns);
}

std::string stale_files_count(std::size_t count) {
    return std::to_string(count) + " stale .OLH file" + (count == 1 ? "" : "s");
}

std::string deleted_at_start_words(std::size_t count) {
    return "Deleted at start: " + stale_files_count(count) + ".";
}

namespace {

// The summary's rows start at their column: the text has the rest of the
// window's width.
constexpr std::size_t summary_room = window_columns - (summary_column - 1);

// "Skipped:     2 (no file number: TRIP.HOL, NOTES.HOL)"; where the names
// do not all fit, those that do, each whole, and ", ...)" after them.
std::string skipped_row(const std::vector<std::string>& names, text_charset charset) {
    std::string start = "Skipped:     " + std::to_string(names.size()) + " (no file number: ";
    std::vector<std::string> shown;
    std::string all;
    for (const std::string& name : names) {
        shown.push_back(display_text(name, charset));
        all += (all.empty() ? "" : ", ") + shown.back();
    }
    if (utf8_columns(start) + utf8_columns(all) + 1 <= summary_room) return start + all + ")";
    constexpr std::string_view cut = ", ...)";
    std::string row = start;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        std::string next = (i == 0 ? "" : ", ") + shown[i];
        if (utf8_columns(row) + utf8_columns(next) + cut.size() > summary_room) {
            return row + std::string(i == 0 ? cut.substr(2) : cut);
        }
        row += next;
    }
    return row + std::string(cut);  // not reached: all of them did not fit
}

}  // namespace

std::vector<std::string> summary_rows(const review_tallies& tallies, text_charset charset) {
    std::vector<std::string> rows = {"<C>ontinued: " + std::to_string(tallies.continued),
                                     "<D>eleted:   " + std::to_string(tallies.deleted),
                                     "<F>aked out: " + std::to_string(tallies.faked_out)};
    if (tallies.failed > 0)
        rows.push_back("Failed:      " + std::to_string(tallies.failed) + " (D or F could not finish)");
    if (!tallies.skipped.empty()) rows.push_back(skipped_row(tallies.skipped, charset));
    if (tallies.purged > 0) rows.push_back("Purged:      " + stale_files_count(tallies.purged) + " at start");
    return rows;
}

std::string not_a_station_line(std::string_view folder, text_charset charset) {
    constexpr std::string_view before = "No PG.DIR in ";
    constexpr std::string_view after = "; -C DIR names a station.";
    constexpr std::string_view cut = "...";
    // One column short of the window's width: a line of 80 would wrap
    // before its line end and leave an empty line under it.
    constexpr std::size_t room = window_columns - 1 - before.size() - after.size();
    // display_text shows each byte as one character: the bytes can be cut.
    std::string shown =
        folder.size() <= room
            ? display_text(folder, charset)
            : std::string(cut) + display_text(folder.substr(folder.size() - (room - cut.size())), charset);
    return std::string(before) + shown + std::string(after) + "\n";
}
