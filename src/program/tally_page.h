// The review tallies and the summary that shows them at the end of a run.
#pragma once

#include <cstdint>

// What the operator's choices came to. 32 bits, so that a station with more
// than 32,767 partial files still counts right.
struct review_tallies {
    std::int32_t continued = 0;
    std::int32_t deleted = 0;
    std::int32_t faked_out = 0;
    std::int32_t skipped = 0;  // names without a file number: no page, no key
};

// Clears the text window and draws the three tallies, and under them the
// count of names skipped when there were any, leaving the cursor at window
// row 20, column 10.
void show_summary(const review_tallies& tallies);
