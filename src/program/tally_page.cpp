// The summary page.
#include "program/tally_page.h"

#include <algorithm>
#include <vector>

#include "core/page_layout.h"
#include "core/utf8.h"

namespace {

// The cursor from window row `row`, where it stands, down to `target` and
// `column`. Inside the window a position takes it there; past the window's
// last row line ends do, so that the window scrolls, except where nothing
// drawn stands in the window's last row: a position clamped to that row
// then is as good.
void move_down(console& screen, int& row, int target, int column) {
    int window_rows = screen.window().rows;
    if (target <= window_rows || row < window_rows) {
        screen.go_to(target, column);
        row = target;
        return;
    }
    for (; row < target; ++row) screen.print("\n");
    screen.print(std::string(static_cast<std::size_t>(column - 1), ' '));
}

// Prints one row's `text` where the cursor stands, at `column`, keeping
// `row` at the cursor's row (a text that reaches column 80 wraps, and takes
// the cursor to the next); returns the row that the text ends on.
int print_row(console& screen, int& row, int column, const std::string& text) {
    screen.print(text);
    int end = column - 1 + static_cast<int>(utf8_columns(text));
    int last = row + std::max(end - 1, 0) / window_columns;
    row += end / window_columns;
    return last;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace

void show_summary(const review_tallies& tallies, const std::string& below, const station_context& context) {
    console& screen = context.screen;
    screen.clear_window();
    int row = 1;   // the cursor's
    int last = 0;  // the last row drawn
    for (const std::string& text : summary_rows(tallies, context.charset)) {
        move_down(screen, row, last == 0 ? first_summary_row : last + 1, summary_column);
        last = print_row(screen, row, summary_column, text);
    }
    for (const std::string& text : lines_of(below)) {
        move_down(screen, row, std::max(last + 1, first_row_below_summary), 1);
        last = print_row(screen, row, 1, text);
    }
    if (last < summary_cursor_row) {
        move_down(screen, row, summary_cursor_row, summary_column);
    } else {
        move_down(screen, row, last + 1, 1);
    }
}
