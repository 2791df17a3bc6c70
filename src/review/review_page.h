// The review page of one hole-list file and its four actions.
#pragma once

#include <string>

#include "review/directory_index.h"
#include "review/station_names.h"

enum class page_outcome {
    continued,
    deleted,          // the hole list and its act file are gone
    delete_failed,    // nothing counted; the page said why
    faked_out,        // the dummy exists (whatever the deletion then did)
    fake_out_failed,  // no dummy could be made; nothing deleted
    quit,
    skipped,          // the name holds no file number: no menu, no key
};

// Draws the page for `file_name` and carries out the operator's choice on
// it and on its act and dummy files as `listing` spells them; says what
// became of it. Never ends the program.
page_outcome review_hole_file(const std::string& file_name, const station_listing& listing,
                              const directory_index& index);

// Waits for a key whose upper-case form is in `letters` and returns that
// letter. Other keys are ignored without a sound; when key input has ended
// it returns 'Q'.
char choose_key(const char* letters);

// Prompts "Hit any key to continue ..." and waits for one key (or the end
// of key input).
void wait_for_key();
