// TOMRIX: reviews the partly received files in the current directory, or
// with options reports them or acts on them for a script.
#include "review/command_line.h"
#include "review/file_walk.h"
#include "review/plain_output.h"
#include "review/script_actions.h"
#include "review/station_files.h"
#include "review/station_report.h"
#include "review/terminal.h"

namespace {

// Help and version: text on standard output, nothing else touched.
int show(const std::string& text) {
    print_output(text);
    return output_written() ? 0 : 1;
}

bool enter_directories(const std::vector<std::string>& directories, text_charset charset) {
    for (const std::string& directory : directories) {
        if (!enter_directory(directory)) {
            print_error("tomrix: cannot enter directory '" + display_text(directory, charset) + "'\n");
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    hold_standard_descriptors();
    text_charset charset = plain_text_charset();
    command_line command = parse_command_line(argc, argv, charset);
    if (command.usage_error) {
        print_error(*command.usage_error + usage_hint);
        return 2;
    }
    if (command.mode == run_mode::help) return show(usage_text());
    if (command.mode == run_mode::version) return show(version_text());
    if (!enter_directories(command.directories, charset)) return 1;
    switch (command.mode) {
        case run_mode::list: return run_report(command.format, charset);
        case run_mode::delete_files:
            return run_script_actions(script_action::delete_files, command.names, charset);
        case run_mode::fake_out: return run_script_actions(script_action::fake_out, command.names, charset);
        case run_mode::review:
        case run_mode::help:
        case run_mode::version: break;
    }
    terminal_start();
    end_program(run_review());
}
