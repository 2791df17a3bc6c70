// The summary page.
#include "program/tally_page.h"

#include <string>

#include "platform/console.h"

void show_summary(const review_tallies& tallies) {
    console_clear_window();
    console_goto(14, 10);
    console_print("<C>ontinued: " + std::to_string(tallies.continued));
    console_goto(15, 10);
    console_print("<D>eleted:   " + std::to_string(tallies.deleted));
    console_goto(16, 10);
    console_print("<F>aked out: " + std::to_string(tallies.faked_out));
    if (tallies.skipped > 0) {
        console_goto(17, 10);
        console_print("Skipped:     " + std::to_string(tallies.skipped) + " (no file number)");
    }
    console_goto(20, 10);
}
