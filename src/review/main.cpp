// TOMRIX: reviews the partly received files in the current directory.
// Arguments are ignored.
#include <cstdio>
#include <optional>

#include "review/file_walk.h"
#include "review/review_page.h"
#include "review/terminal.h"

namespace {

// The exit status when the terminal is too small for the page.
constexpr int too_small_status = 3;

}  // namespace

int main() {
    // Before anything is drawn or deleted: on a smaller terminal the menu and
    // the prompt would be drawn over each other.
    std::optional<console_size> size = output_terminal_size();
    if (size && !page_fits(*size)) {
        std::fprintf(stderr,
                     "tomrix: the terminal is %dx%d; the review needs at least %dx%d "
                     "(columns x rows).\n",
                     size->columns, size->rows, least_columns, least_rows);
        return too_small_status;
    }
    terminal_start();
    int status = run_review();
    if (console_closes_at_exit()) wait_for_key();
    end_program(status);
}
