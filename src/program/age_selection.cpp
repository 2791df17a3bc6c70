// The selection by age: each hole list's entry dated and measured.
#include "program/age_selection.h"

#include <optional>

#include "core/age_rule.h"
#include "core/parked_files.h"

std::vector<std::size_t> select_older_than(const station_listing& listing, int days, std::int64_t now,
                                           station_file_system& files,
                                           const std::vector<parked_file>& parked) {
    std::vector<std::size_t> selected;
    for (std::size_t i = 0; i < listing.hole_lists.size(); ++i) {
        if (!listing.hole_lists[i].file_number) continue;
        std::optional<entry_status> entry =
            files.status_of(entry_now(parked, std::string(listing.hole_lists[i].name)));
        if (entry && is_older_than(entry->modified, days, now)) selected.push_back(i);
    }
    return selected;
}
