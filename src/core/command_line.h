// The command line: which mode to run, in which directory, on which names.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/display_text.h"
#include "core/report_format.h"

enum class run_mode {
    review,        // no options: the interactive review
    help,          // -h, --help
    version,       // --version
    list,          // --list: the report, touching nothing
    delete_files,  // --delete NAME...
    fake_out,      // --fake-out NAME...
};

struct command_line {
    run_mode mode = run_mode::review;
    report_format format = report_format::text;
    std::vector<std::string> directories;  // -C DIR, each entered in turn
    std::vector<std::string> names;        // the NAMEs of --delete and --fake-out
    // --older-than: the hole lists older than this many days, in place of
    // names (with --list, the rows shown).
    std::optional<int> older_than_days;
    bool dry_run = false;  // -n: --delete or --fake-out only say what they would do
    // -q: --delete or --fake-out without their lines on standard output and
    // without saying that an age selected nothing; every failure is still said.
    bool quiet = false;
    // Set when the command line is wrong: the line that says why, ending in
    // "\n"; then nothing may be run.
    std::optional<std::string> usage_error;
};

// Reads the options wherever they stand before "--", which ends them, the
// same on every platform and whatever the environment says: long options
// with "=ARG" or the next word, unambiguous abbreviations of them, and short
// options alone, bundled ("-hn") or with their argument ("-CDIR"). A word
// that does not begin with "-", and "-" itself, is a NAME. Arguments quoted
// in an error are shown as typed text in `charset` (display_argument). --help and --version win over every
// other valid option. A plain function of argv.
command_line parse_command_line(int argc, char** argv, text_charset charset);

// The DAYS of --older-than: a whole number written "30" or "30d", with any
// leading zeros, at most 999999; none for anything else (empty, signed, not
// a number).
std::optional<int> read_days(std::string_view text);

// The text of --help and of --version, each ending in "\n".
std::string usage_text();
std::string version_text();

// The line after a usage error.
inline constexpr const char* usage_hint = "Try 'tomrix --help'.\n";
