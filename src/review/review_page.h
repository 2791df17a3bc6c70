// The review page of one hole-list file, its four actions, the tallies and
// the summary that ends the run.
#pragma once

#include <cstdint>
#include <string>

#include "review/station_files.h"

struct review_tallies {
    std::int32_t continued = 0;
    std::int32_t deleted = 0;
    std::int32_t faked_out = 0;
};

// Draws the page for `file_name` and carries out the operator's choice on
// it and on its act and dummy files as `listing` spells them. Returns after
// Continue, Delete or Fake out, and at once when the name holds no file
// number; after Quit the summary ends the program.
void review_hole_file(const std::string& file_name, const station_listing& listing);

// Draws the tallies and ends the program with status 0.
[[noreturn]] void show_summary();

// Waits for a key whose upper-case form is in `letters` and returns that
// letter. Other keys are ignored without a sound; when key input has ended
// it returns 'Q'.
char choose_key(const char* letters);

// Prompts "Hit any key to continue ..." and waits for one key (or the end
// of key input).
void wait_for_key();

// Deletes the hole list, then the act file. True when the hole list is gone
// and the act file is gone or never existed; otherwise says why on screen,
// waits for a key and yields false.
bool delete_hole_and_act(const std::string& file_name, const std::string& act_name);
