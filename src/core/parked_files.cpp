// Putting back what interrupted runs parked, and saying so.
#include "core/parked_files.h"

#include <algorithm>

std::string parked_file_line(const parked_file& file, text_charset charset) {
    std::string parked = display_text(file.parked, charset);
    std::string name = display_text(file.parts.name, charset);
    switch (file.fate) {
        case parked_fate::put_back: return "Put back " + name + ", left by an interrupted run.\n";
        case parked_fate::left:
            return parked + ": left by an interrupted run; a run that acts puts it back as " + name + "\n";
        case parked_fate::name_taken:
            return parked + ": left by an interrupted run; " + name + " exists again, so it stays\n";
        case parked_fate::owner_running:
            // Its own run, still going, or a process that took its id since.
            return parked + ": its process " + std::to_string(file.parts.process) +
                   " still runs; left until it ends\n";
        case parked_fate::failed:
            return parked + ": left by an interrupted run; it could not be put back as " + name +
                   (file.reason.empty() ? "" : " (" + file.reason + ")") + "\n";
    }
    return {};
}

station_listing listing_after_put_back(const station_listing& listing,
                                       const std::vector<parked_file>& parked) {
    station_listing after = listing;
    for (const parked_file& file : parked) {
        if (file.fate != parked_fate::left) continue;
        after.parked.erase(std::remove(after.parked.begin(), after.parked.end(), file.parked),
                           after.parked.end());
        // Listed as parked, so a regular file.
        add_to_listing(after, file.parts.name, true);
    }
    finish_listing(after);
    return after;
}

std::string entry_now(const std::vector<parked_file>& parked, const std::string& name) {
    for (const parked_file& file : parked) {
        if (file.fate == parked_fate::left && file.parts.name == name) return file.parked;
    }
    return name;
}
