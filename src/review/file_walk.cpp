// Start-up and the walk over the hole-list files.
#include "review/file_walk.h"

#include "receiver_files/directory_index.h"
#include "review/review_page.h"
#include "review/station_files.h"
#include "review/terminal.h"

void purge_stale_hole_lists(const std::vector<std::string>& stale_hole_lists) {
    for (const std::string& name : stale_hole_lists) delete_file(name);
}

void run_review() {
    console_clear_screen();
    console_print("TOMRIX - Review of Partly Received PACSAT Files " TOMRIX_VERSION "\n");
    console_print("Copyright (c) 2026 The TOMRIX developers. MIT License, see LICENSE.\n\n");
    console_define_window();
    // One look at the directory serves both searches. Every hole list that
    // exists now is reviewed once, whatever the pages delete or create.
    station_listing listing = list_station();
    purge_stale_hole_lists(listing.stale_hole_lists);
    const std::vector<std::string>& hole_lists = listing.hole_lists;
    if (hole_lists.empty()) {
        console_print("No partially downloaded files exist.\n");
        end_program(1);
    }
    load_directory_index();
    for (const std::string& name : hole_lists) review_hole_file(name);
    show_summary();
}
