// TOMRIX: reviews the partly received files in the current directory, or
// with options reports them or acts on them for a script.
#include <new>
#include <optional>
#include <string>

#include "core/command_line.h"
#include "core/exit_status.h"
#include "platform/plain_output.h"
#include "platform/station_context.h"
#include "program/open_station.h"
#include "program/output_lines.h"
#include "program/review_page.h"
#include "program/review_run.h"
#include "program/script_actions.h"
#include "program/station_report.h"

namespace {

// Help and version: text on standard output, nothing else touched.
int print_text(const std::string& text, plain_output& output) {
    output.print(text);
    return output.written() ? status_success : status_failure;
}

// A mode that writes on standard output has done its work; with standard
// output closed from the start its text went nowhere, and output that
// could not be written is said with its reason: either way it fails.
int after_output(int status, plain_output& output, bool output_closed_at_start) {
    if (output_closed_at_start) {
        output.print_error("tomrix: write error: standard output is closed\n");
        return status_failure;
    }
    return status_after_output(status, output);
}

// The interactive review. Before anything is drawn or deleted: keys from a
// terminal need the screen on one too, and on a smaller terminal the menu
// and the prompt would be drawn over each other.
int review(const station_context& context) {
    console& screen = context.screen;
    // Keys on a terminal would act on pages that nobody sees.
    if (screen.keys_from_terminal() && !screen.screen_is_terminal()) {
        context.output.print_error(
            "tomrix: the review shows its pages on a terminal; standard output is not one "
            "(--list writes a report)\n");
        return status_failure;
    }
    std::optional<console_size> size = screen.output_terminal_size();
    if (size && !page_size_rules.fits(*size)) {
        context.output.print_error("tomrix: the terminal is " + std::to_string(size->columns) + "x" +
                                   std::to_string(size->rows) + "; the review needs at least " +
                                   std::to_string(least_columns) + "x" + std::to_string(least_rows) +
                                   " (columns x rows).\n");
        return status_too_small;
    }
    screen.start(page_size_rules, {context.charset, context.keys});
    screen.end_program(run_review(context));
}

// The program's modes, once the standard descriptors are held.
int run(int argc, char** argv, const station_context& context, bool output_closed_at_start) {
    plain_output& output = context.output;
    command_line command = parse_command_line(argc, argv, context.charset);
    if (command.usage_error) {
        output.print_error(*command.usage_error + usage_hint);
        return status_usage_error;
    }
    // Before anything is touched: no page could be seen, so no key may act.
    if (command.mode == run_mode::review && output_closed_at_start) {
        output.print_error("tomrix: standard output is closed: no screen to show the pages on\n");
        return status_failure;
    }
    if (command.mode == run_mode::help)
        return after_output(print_text(usage_text(), output), output, output_closed_at_start);
    if (command.mode == run_mode::version)
        return after_output(print_text(version_text(), output), output, output_closed_at_start);
    if (!enter_station(command.directories, context)) return status_failure;
    switch (command.mode) {
        case run_mode::list:
            return after_output(run_report(command.format, command.older_than_days, context), output,
                                output_closed_at_start);
        case run_mode::delete_files:
        case run_mode::fake_out: {
            script_action action =
                command.mode == run_mode::fake_out ? script_action::fake_out : script_action::delete_files;
            return after_output(run_script_actions({action, command.names, command.older_than_days,
                                                    command.dry_run, command.quiet},
                                                   context),
                                output, output_closed_at_start);
        }
        case run_mode::review:
        case run_mode::help:
        case run_mode::version: break;
    }
    return review(context);
}

}  // namespace

int main(int argc, char** argv) {
    held_descriptors descriptors = hold_standard_descriptors();
    if (!descriptors.held) return status_cannot_run;
    // What the program runs on: the platform's file system, console and
    // plain output, the system's clock and the locale's charsets, read once
    // here. Reading the locale may allocate (a long codeset name): inside
    // the try, as all of the run is, so that memory running out there is
    // said too.
    console& screen = platform_console();
    plain_output& output = platform_output();
    try {
        locale_charsets charsets = platform_charsets();
        station_context context{platform_file_system(), screen,        output,
                                system_seconds_now,     charsets.text, charsets.keys};
        return run(argc, argv, context, descriptors.output_closed);
    } catch (const std::bad_alloc&) {
        // Nothing is parked here: a file is parked and then deleted or
        // put back without allocating in between. The terminal comes back
        // before the message, which would land in a scroll region.
        screen.give_terminal_back_now();
        output.written();  // every line of what was done, before the reason
        output.print_error("tomrix: out of memory\n");
        return status_failure;
    }
}
