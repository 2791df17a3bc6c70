// Start-up and the walk over the hole-list files.
#include "program/review_run.h"

#include "core/exit_status.h"
#include "core/review_lines.h"
#include "core/short_names.h"
#include "program/open_station.h"
#include "program/page_reader.h"
#include "program/tally_page.h"

void count_outcome(review_tallies& tallies, const page_result& result, const std::string& hole_list) {
    switch (result.outcome) {
        case page_outcome::continued: ++tallies.continued; break;
        case page_outcome::deleted: ++tallies.deleted; break;
        case page_outcome::faked_out: ++tallies.faked_out; break;
        case page_outcome::skipped: tallies.skipped.push_back(hole_list); break;
        case page_outcome::delete_failed:
        case page_outcome::fake_out_failed:
        case page_outcome::quit:
        case page_outcome::out_of_resources:
        case page_outcome::station_removed: break;
    }
    if (result.failed) ++tallies.failed;
}

namespace {

// Sets what `next`, the place of the page after `page`, tells of what that
// page did: the files its D or F acted on, and what came of them.
void tell_last_page(walk_place& next, const page_result& page) {
    next.last = last_page_kind::untold;
    switch (page.outcome) {
        case page_outcome::deleted:
            next.last = last_page_kind::deleted;
            next.last_name = base_of(page.files.hole_list);
            next.act_deleted = page.action.act_deleted;
            break;
        case page_outcome::faked_out:
            next.last = last_page_kind::faked_out;
            next.last_name = base_of(page.files.hole_list);
            next.dummy = page.files.dummy;
            break;
        case page_outcome::continued:
        case page_outcome::skipped:
        case page_outcome::delete_failed:
        case page_outcome::fake_out_failed:
        case page_outcome::quit:
        case page_outcome::out_of_resources:
        case page_outcome::station_removed: break;
    }
}

// Why a walk ended before its last page, said below the tally, ending in
// "\n"; empty for Q and the end of key input.
std::string early_end_line(page_outcome outcome, const std::string& hole_list, text_charset charset) {
    if (outcome == page_outcome::out_of_resources) return out_of_resources_line(hole_list, charset);
    if (outcome == page_outcome::station_removed) return listing_failure_message(removed_station_reason);
    return {};
}

// The review of a usable station, from its first page on, ending with the
// summary and `below` under it; returns the exit status.
int review_station(const opened_station& station, const std::string& below, const station_context& context) {
    review_tallies tallies;
    tallies.purged = station.purged;
    const station_listing& listing = station.listing;
    walk_place place{0, numbered_hole_lists(listing)};
    place.purged = station.purged;
    std::string ended;
    for (const listed_hole_list& hole_list : listing.hole_lists) {
        if (hole_list.file_number) ++place.number;
        page_result result = review_hole_file(hole_list, listing, station.index,
                                              format_walk_line(place, context.charset), context);
        // Q shows the summary at once: the file on the page is not counted
        // and the files after it are not reviewed. A walk that cannot go on
        // shows the tally of what was done, then why it ended, below it.
        if (result.outcome == page_outcome::quit) break;
        std::string name(hole_list.name);
        count_outcome(tallies, result, name);
        ended = early_end_line(result.outcome, name, context.charset);
        if (!ended.empty()) break;
        if (!hole_list.file_number) continue;
        tell_last_page(place, result);
        place.purged = 0;  // told on the first page
    }
    show_summary(tallies, ended + below, context);
    return ended.empty() ? status_success : status_failure;
}

}  // namespace

int run_review(const station_context& context) {
    console& screen = context.screen;
    screen.set_size_rules(&page_size_rules);
    screen.clear_screen();
    screen.print("TOMRIX - Review of Partly Received PACSAT Files " TOMRIX_VERSION "\n");
    screen.print("Copyright (c) 2026 The TOMRIX developers. MIT License, see LICENSE.\n\n");
    screen.define_window();
    // One look at the directory serves both searches. Every hole list that
    // exists now is reviewed once, whatever the pages delete or create.
    // First back what an interrupted run left parked, so that it is seen.
    opened_station station;
    bool usable = list_station_files(station, context) && put_back_parked(station, context);
    if (usable) purge_stale_hole_lists(station, context);
    usable = usable && require_hole_lists(station, context) && load_station_index(station, context);
    screen.print(station.message);
    int status = status_failure;
    if (usable) {
        // Below the tally: the parked files, and where a folder that is no
        // station was walked, the line that says how one is named.
        std::string below = station.notes;
        if (!looks_like_station(station.listing)) below += not_a_station_line_here(context);
        status = review_station(station, below, context);
    } else if (!station.notes.empty()) {
        // The parked files below the message that ended the run, after an
        // empty line, where they stay when the terminal is given back.
        screen.print("\n" + station.notes);
    }
    // The review is over and its tally drawn: it shows even on a terminal
    // too small for the page, as far as that holds it, and any key ends a
    // wait after it.
    screen.set_size_rules(nullptr);
    if (screen.closes_at_exit()) wait_for_key(screen);
    return status;
}
