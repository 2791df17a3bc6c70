// Files that an interrupted run left under their private names: put back
// at the start of every run that acts, and said in every mode.
#pragma once

#include <string>

#include "receiver_files/display_text.h"
#include "review/station_files.h"

// The line that says what became of one parked file, ending in "\n";
// names shown in `charset`.
std::string parked_file_line(const parked_file& file, text_charset charset);
