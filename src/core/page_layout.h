// Where the review's two pages put their parts in the text window (its
// rows and columns, from 1), named once for the pages that draw them and
// the lines made for them.
#pragma once

// The review page: the walk line in row 1 and, when there is no PG.DIR,
// the note that says so in row 2; the hole list's facts from row 4; the
// menu's four choices in rows 14 to 17 and the prompt in row 19, all at
// the menu's column.
constexpr int directory_note_row = 2;
constexpr int page_lines_row = 4;
constexpr int first_menu_row = 14;
constexpr int prompt_row = 19;
constexpr int menu_column = 10;

// The summary page: its rows from row 14 down, at the summary's column;
// the lines below them from row 19 (or the row after the summary's last),
// at column 1; the cursor left in row 20, at the summary's column.
constexpr int first_summary_row = 14;
constexpr int first_row_below_summary = 19;
constexpr int summary_cursor_row = 20;
constexpr int summary_column = 10;
