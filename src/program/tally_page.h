// The summary page that ends a review.
#pragma once

#include <string>

#include "core/review_lines.h"
#include "platform/station_context.h"

// Clears the context's text window and draws the summary's rows
// (summary_rows) from window row first_summary_row at summary_column (the
// rows and columns of core/page_layout.h); then `below`, whole lines each
// ending in "\n", from column 1 of row first_row_below_summary, or of the
// row after the summary's last when that is lower. Leaves the cursor at
// summary_cursor_row, summary_column, or, when the lines reach that row,
// at column 1 of the row after the last.
// Rows past the window's last row are reached by line ends, never by
// positioning: the window scrolls, and no shell prompt lands on a row drawn.
void show_summary(const review_tallies& tallies, const std::string& below, const station_context& context);
