// Files that an interrupted run left under their private names: put back
// at the start of every run that acts, and said in every mode.
#pragma once

#include <string>

#include "receiver_files/display_text.h"
#include "review/station_files.h"

// The line that says what became of one parked file, ending in "\n";
// names shown in `charset`.
std::string parked_file_line(const parked_file& file, text_charset charset);

// Lists the station. When it holds parked files, puts back (with
// `put_back`) those whose process has ended, adds a line per parked file to
// `notes`, and lists again, so that what came back is seen like any other
// file.
station_listing list_station_putting_back(bool put_back, std::string& notes, text_charset charset);
