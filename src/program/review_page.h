// The review page of one hole-list file and its four actions.
#pragma once

#include <string>

#include "core/key_decoder.h"
#include "core/station_listing.h"
#include "platform/station_context.h"
#include "program/file_actions.h"
#include "program/pg_dir_lookup.h"

enum class page_outcome {
    continued,
    deleted,          // the hole list and its act file are gone
    delete_failed,    // none of the three counts (page_result.failed); the page said why
    faked_out,        // the dummy exists (whatever the deletion then did)
    fake_out_failed,  // no dummy could be made; nothing deleted
    quit,
    skipped,  // the name holds no file number: no menu, no key
    // The hole list could not be opened: the program ran out of descriptors
    // or memory. No page is shown; the walk ends.
    out_of_resources,
    // The station directory has been removed: the hole list could not be
    // opened, or a D or F failed, for that. No page (no failure message and
    // key) is shown for it; the walk ends.
    station_removed,
};

struct page_result {
    page_outcome outcome;
    // The page's D or F could not finish: a "Couldn't ..." message said so
    // (or would have, had the station directory not gone).
    bool failed = false;
    // After a D or F: the files it acted on, as the listing spells them, and
    // what the action came to; empty otherwise.
    action_files files = {};
    action_result action = {};
};

// Draws the page for `hole_list`, one of `listing`'s, with `walk_line` at
// its top (format_walk_line) and, when `index` holds no PG.DIR, the line
// that says so under it; carries out the operator's choice on it and on its
// act and dummy files as `listing` spells them; says what became of it. A
// name without a file number gets only the line that it is ignored, on a
// cleared window. Never ends the program.
page_result review_hole_file(const listed_hole_list& hole_list, const station_listing& listing,
                             const directory_index& index, const std::string& walk_line,
                             const station_context& context);

// The line under the walk line of every page when PG.DIR could not be
// opened: then no page can show a directory entry.
inline constexpr const char* no_directory_note = "Can't open PG.DIR: no page shows a directory entry.";

// Waits for a key whose upper-case form is in `letters` and returns that
// letter. Other keys are ignored without a sound; when key input has ended
// it returns 'Q'.
char choose_key(const char* letters, console& screen);

// Prompts "Hit any key to continue ..." and waits for one key (or the end
// of key input).
void wait_for_key(console& screen);

// The page's rules for the terminal's size: where the page does not fit
// (page_fits), the screen shows only a line that asks for a larger terminal.
extern const console_size_rules page_size_rules;

// While the terminal is too small for the page the operator cannot see the
// page that a key would act on: only Q, and the end of input, act.
bool key_acts_while_too_small(key pressed);
