// The review's lines about its walk.
#include "core/review_lines.h"

#include "core/text_window.h"

namespace {

std::string last_page_words(const walk_place& place, text_charset charset) {
    std::string name = display_text(place.last_name, charset);
    switch (place.last) {
        case last_page_kind::deleted:
            return name + (place.act_deleted ? " deleted (hole list and act file)."
                                             : " deleted (hole list; no act file).");
        case last_page_kind::faked_out:
            return name + " faked out (" + display_text(place.dummy, charset) + " made).";
        case last_page_kind::skipped: return name + " skipped (no file number).";
        case last_page_kind::untold: break;
    }
    return {};
}

}  // namespace

std::string format_walk_line(const walk_place& place, text_charset charset) {
    std::string line =
        "Hole list " + std::to_string(place.number) + " of " + std::to_string(place.total) + ".";
    if (place.last != last_page_kind::untold) line += "  Last: " + last_page_words(place, charset);
    if (place.purged > 0) {
        line += "  Deleted at start: " + std::to_string(place.purged) + " stale .OLH file" +
                (place.purged == 1 ? "." : "s.");
    }
    return cut_at_word(line, window_columns);
}

std::string cut_at_word(std::string_view line, int columns) {
    text_run run = next_text_run(line, 0, columns);
    if (run.end >= line.size()) return std::string(line);
    std::size_t end = run.end;
    // Unless the cut falls on a space already, back to the last one.
    if (line[end] != ' ') {
        std::size_t space = line.rfind(' ', end);
        if (space != std::string_view::npos) end = space;
    }
    while (end > 0 && line[end - 1] == ' ') --end;
    return std::string(line.substr(0, end));
}

std::string not_a_station_line(std::string_view directory, text_charset charset) {
    constexpr std::string_view before = "No PG.DIR in ";
    constexpr std::string_view after = "; -C DIR names a station.";
    constexpr std::string_view cut = "...";
    // One column short of the window's width: a line of 80 would wrap
    // before its line end and leave an empty line under it.
    constexpr std::size_t room = window_columns - 1 - before.size() - after.size();
    // display_text shows each byte as one character: the bytes can be cut.
    std::string shown =
        directory.size() <= room
            ? display_text(directory, charset)
            : std::string(cut) +
                  display_text(directory.substr(directory.size() - (room - cut.size())), charset);
    return std::string(before) + shown + std::string(after) + "\n";
}
