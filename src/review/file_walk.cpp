// Start-up and the walk over the hole-list files.
#include "review/file_walk.h"

#include "review/directory_index.h"
#include "review/parked_files.h"
#include "review/station_files.h"
#include "review/terminal.h"

void purge_stale_hole_lists(const std::vector<std::string>& stale_hole_lists) {
    for (const std::string& name : stale_hole_lists) delete_file(name);
}

void count_outcome(review_tallies& tallies, page_outcome outcome) {
    switch (outcome) {
        case page_outcome::continued: ++tallies.continued; break;
        case page_outcome::deleted: ++tallies.deleted; break;
        case page_outcome::faked_out: ++tallies.faked_out; break;
        case page_outcome::delete_failed:
        case page_outcome::fake_out_failed:
        case page_outcome::quit:
        case page_outcome::skipped: break;
    }
}

namespace {

// The review from the listing on; returns the exit status.
int review_station(const station_listing& listing) {
    if (listing.failure) {
        console_print(listing_failure_message(*listing.failure));
        return 1;
    }
    purge_stale_hole_lists(listing.stale_hole_lists);
    if (listing.hole_lists.empty()) {
        console_print("No partially downloaded files exist.\n");
        return 1;
    }
    directory_index index;
    directory_load load = load_directory_index(index);
    console_print(directory_load_message(load));
    if (load == directory_load::read_error) return 1;
    review_tallies tallies;
    for (const std::string& name : listing.hole_lists) {
        page_outcome outcome = review_hole_file(name, listing, index);
        // Q shows the summary at once: the file on the page is not counted
        // and the files after it are not reviewed.
        if (outcome == page_outcome::quit) break;
        count_outcome(tallies, outcome);
    }
    show_summary(tallies);
    return 0;
}

}  // namespace

int run_review() {
    console_set_size_rules(&page_size_rules);
    console_clear_screen();
    console_print("TOMRIX - Review of Partly Received PACSAT Files " TOMRIX_VERSION "\n");
    console_print("Copyright (c) 2026 The TOMRIX developers. MIT License, see LICENSE.\n\n");
    console_define_window();
    // One look at the directory serves both searches. Every hole list that
    // exists now is reviewed once, whatever the pages delete or create.
    // First back what an interrupted run left parked, so that it is seen.
    std::string notes;
    station_listing listing = list_station_putting_back(true, notes, console_charset());
    int status = review_station(listing);
    // Below the tally (or the message that ended the run early), where they
    // stay when the terminal is given back.
    if (!notes.empty()) console_print("\n" + notes);
    // The review is over and its tally drawn: it shows even on a terminal
    // too small for the page, as far as that holds it, and any key ends a
    // wait after it.
    console_set_size_rules(nullptr);
    if (console_closes_at_exit()) wait_for_key();
    return status;
}
