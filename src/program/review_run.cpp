// Start-up and the walk over the hole-list files.
#include "program/review_run.h"

#include "core/review_lines.h"
#include "platform/console.h"
#include "program/file_actions.h"
#include "program/open_station.h"
#include "program/page_reader.h"

void count_outcome(review_tallies& tallies, page_outcome outcome) {
    switch (outcome) {
        case page_outcome::continued: ++tallies.continued; break;
        case page_outcome::deleted: ++tallies.deleted; break;
        case page_outcome::faked_out: ++tallies.faked_out; break;
        case page_outcome::skipped: ++tallies.skipped; break;
        case page_outcome::delete_failed:
        case page_outcome::fake_out_failed:
        case page_outcome::quit:
        case page_outcome::out_of_resources: break;
    }
}

namespace {

// Sets what `next`, the place of the page after the hole list at `position`
// of `listing`, tells of that page's `outcome`.
void tell_last_page(walk_place& next, page_outcome outcome, std::size_t position,
                    const station_listing& listing) {
    const std::string& hole_list = listing.hole_lists[position].name;
    hole_file_names names = derive_hole_file_names(hole_list);
    next.last = last_page_kind::untold;
    switch (outcome) {
        case page_outcome::deleted:
            next.last = last_page_kind::deleted;
            next.last_name = names.base;
            // The listing is from before the page: an act file it saw went too.
            next.act_deleted = companion_on_disk(listing, names.base, "ACT").has_value();
            break;
        case page_outcome::faked_out:
            next.last = last_page_kind::faked_out;
            next.last_name = names.base;
            next.dummy = action_files_of(hole_list, names, listing).dummy;
            break;
        case page_outcome::skipped:
            next.last = last_page_kind::skipped;
            next.last_name = hole_list;
            break;
        case page_outcome::continued:
        case page_outcome::delete_failed:
        case page_outcome::fake_out_failed:
        case page_outcome::quit:
        case page_outcome::out_of_resources: break;
    }
}

// The review of a usable station, from its first page on; returns the exit
// status.
int review_station(const opened_station& station) {
    review_tallies tallies;
    const station_listing& listing = station.listing;
    walk_place place{0, listing.hole_lists.size()};
    place.purged = station.purged;
    for (std::size_t i = 0; i < listing.hole_lists.size(); ++i) {
        place.number = i + 1;
        page_outcome outcome = review_hole_file(listing.hole_lists[i], listing, station.index,
                                                format_walk_line(place, console_charset()));
        // Q shows the summary at once: the file on the page is not counted
        // and the files after it are not reviewed.
        if (outcome == page_outcome::quit) break;
        if (outcome == page_outcome::out_of_resources) {
            // The tally of what was done, then why the walk ended, below it.
            show_summary(tallies);
            console_goto(19, 1);
            console_print(out_of_resources_line(listing.hole_lists[i].name, console_charset()));
            return 1;
        }
        count_outcome(tallies, outcome);
        tell_last_page(place, outcome, i, listing);
        place.purged = 0;  // told on the first page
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
    opened_station station = open_station({.put_back = true,
                                           .purge = true,
                                           .needs_station = false,
                                           .needs_hole_lists = true,
                                           .lone_act_files_count = false,
                                           .loads_index = true},
                                          console_charset());
    station_tidings tidings = opened_station_tidings(station, tidings_shown::on_review_screen);
    console_print(tidings.before_work);
    int status = station.usable ? review_station(station) : 1;
    console_print(tidings.after_work);
    // The review is over and its tally drawn: it shows even on a terminal
    // too small for the page, as far as that holds it, and any key ends a
    // wait after it.
    console_set_size_rules(nullptr);
    if (console_closes_at_exit()) wait_for_key();
    return status;
}
