// The selection by age: each hole list's entry dated and measured.
#include "program/age_selection.h"

#include <chrono>
#include <optional>

#include "core/parked_files.h"
#include "core/report_rows.h"

std::int64_t seconds_now() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

std::vector<std::size_t> select_older_than(const station_listing& listing, int days, std::int64_t now,
                                           const std::vector<parked_file>& parked) {
    std::vector<std::size_t> selected;
    for (std::size_t i = 0; i < listing.hole_lists.size(); ++i) {
        if (!listing.hole_lists[i].file_number) continue;
        std::optional<std::int64_t> modified =
            entry_modified(entry_now(parked, std::string(listing.hole_lists[i].name)));
        if (modified && is_older_than(*modified, days, now)) selected.push_back(i);
    }
    return selected;
}
