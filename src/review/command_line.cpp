// Reading the command line with getopt_long.
#include "review/command_line.h"

#include <getopt.h>

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

// Values of the options that have no short form.
enum : int { version_option = 256, list_option, format_option, delete_option, fake_out_option };

// The values of help and directory are the short option characters, so both spellings reach the
// same case in take_option. The others start at 256, above the range of a char, and so cannot be
// mistaken for a short option. The all-null entry ends the table for getopt_long.
const option long_options[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, version_option},
    {"directory", required_argument, nullptr, 'C'},
    {"list", no_argument, nullptr, list_option},
    {"format", required_argument, nullptr, format_option},
    {"delete", no_argument, nullptr, delete_option},
    {"fake-out", no_argument, nullptr, fake_out_option},
    {nullptr, 0, nullptr, 0},
};

// What was given, before it is checked as a whole.
struct given_options {
    // These flags wait here because conflicts between them show only once the whole line is read;
    // directories and the format's value go straight into the command_line.
    bool help = false, version = false, list = false, delete_files = false, fake_out = false;
    bool format = false;
    // Once set, it ends the parsing loop, so the first bad option is the one reported.
    std::optional<std::string> error;
};

std::string quoted(std::string_view text, text_charset charset) {
    std::string shown = "'";
    shown += display_text(text, charset);
    shown += '\'';
    return shown;
}

// Gives the full name even when an abbreviation was typed: for "--vers=1" optopt holds
// version_option, and the message names "--version".
std::string long_name_of(int value) {
    for (const option& o : long_options) {
        if (o.name != nullptr && o.val == value) return std::string("--") + o.name;
    }
    return {};
}

// The option word of an argument such as "--format=tsv": "--format".
std::string_view option_word(std::string_view argument) {
    return argument.substr(0, argument.find('='));
}

// `word` must hold at least two characters, its leading "--", or substr throws. "--d" is ambiguous
// because it begins both directory and delete; "--de" fits delete alone.
bool is_ambiguous(std::string_view word) {
    std::string_view prefix = word.substr(2);
    // std::end takes in the terminating entry, so its null name has to be ruled out before a
    // string_view is made of it.
    return std::count_if(std::begin(long_options), std::end(long_options), [&](const option& o) {
               return o.name != nullptr && std::string_view(o.name).substr(0, prefix.size()) == prefix;
           }) > 1;
}

// The error getopt_long reported with '?' (unknown) or ':' (argument missing).
std::string option_error(int result, char** argv, text_charset charset) {
    // For the errors that use this word, getopt_long has already stepped optind past it.
    std::string_view current = argv[optind - 1];
    bool long_form = current.substr(0, 2) == "--";
    // An argument given to an option that takes none: glibc reports '?' with
    // the option in optopt, the Windows C library ':'.
    if (result == ':' && long_form && current.find('=') != std::string_view::npos) {
        return "tomrix: option " + quoted(option_word(current), charset) + " takes no argument\n";
    }
    // A short option is named from optopt, not from the word, since it may stand in a cluster:
    // "-hC" without a directory is reported as "-C".
    if (result == ':') {
        std::string word = long_form ? std::string(option_word(current))
                                     : std::string("-") + static_cast<char>(optopt);
        return "tomrix: option " + quoted(word, charset) + " needs an argument\n";
    }
    // Only long options are ever given an argument they do not take; an
    // unknown short option leaves its character in optopt.
    if (optopt == 'h' || optopt >= version_option) {
        // 'h' is a known short option, so with '?' it can only come from an argument given to the
        // long form, as in "--help=x".
        return "tomrix: option " + quoted(long_name_of(optopt), charset) + " takes no argument\n";
    }
    // Here optopt is 0 for a long option that is unknown or ambiguous; the message must then take
    // its word from argv.
    if (optopt != 0) {
        return "tomrix: unknown option " + quoted(std::string("-") + static_cast<char>(optopt), charset) + "\n";
    }
    std::string_view word = option_word(current);
    if (is_ambiguous(word)) return "tomrix: option " + quoted(word, charset) + " is ambiguous\n";
    return "tomrix: unknown option " + quoted(word, charset) + "\n";
}

// The match is exact, letter case included: "TSV" is no format.
std::optional<report_format> format_named(std::string_view name) {
    if (name == "text") return report_format::text;
    if (name == "tsv") return report_format::tsv;
    if (name == "json") return report_format::json;
    return std::nullopt;
}

// Takes one option into `given` and `command`.
void take_option(int result, char** argv, text_charset charset, given_options& given,
                 command_line& command) {
    switch (result) {
        case 'h': given.help = true; break;
        case version_option: given.version = true; break;
        case 'C': command.directories.emplace_back(optarg); break;
        case list_option: given.list = true; break;
        case delete_option: given.delete_files = true; break;
        case fake_out_option: given.fake_out = true; break;
        case format_option:
            // Kept apart from the value so that choose_mode can refuse "--format=text" without
            // --list, even though text is the default. When the option is repeated, the last value
            // stands.
            given.format = true;
            if (std::optional<report_format> format = format_named(optarg)) {
                command.format = *format;
            } else {
                given.error = "tomrix: unknown format " + quoted(optarg, charset) +
                              " (text, tsv or json)\n";
            }
            break;
        // Both error results, '?' and ':', end up here.
        default: given.error = option_error(result, argv, charset); break;
    }
}

// The mode the options ask for, or why they do not go together.
std::optional<std::string> choose_mode(const given_options& given, command_line& command,
                                       text_charset charset) {
    // Must come first: after it at most one of the two is set, so the messages below can pick the
    // option's name from delete_files alone.
    if (given.delete_files && given.fake_out) return "tomrix: --delete and --fake-out exclude each other\n";
    if (given.list && (given.delete_files || given.fake_out)) {
        return std::string("tomrix: --list cannot be given with ") +
               (given.delete_files ? "--delete" : "--fake-out") + "\n";
    }
    if (given.format && !given.list) return "tomrix: --format needs --list\n";
    bool acts = given.delete_files || given.fake_out;
    if (acts && command.names.empty()) {
        return std::string("tomrix: ") + (given.delete_files ? "--delete" : "--fake-out") +
               " needs at least one NAME\n";
    }
    // Only the acting modes take names; "tomrix 1A2F" is refused here instead of starting a
    // review.
    if (!acts && !command.names.empty()) {
        return "tomrix: unexpected argument " + quoted(command.names.front(), charset) + "\n";
    }
    // At most one of the three flags is still set, so the order of these tests decides nothing;
    // with none set the run is a review.
    command.mode = given.list           ? run_mode::list
                   : given.delete_files ? run_mode::delete_files
                   : given.fake_out     ? run_mode::fake_out
                                        : run_mode::review;
    return std::nullopt;
}

}  // namespace

command_line parse_command_line(int argc, char** argv, text_charset charset) {
    command_line command;
    given_options given;
    optind = 0;  // start afresh, whatever parsed before
    opterr = 0;  // the errors are ours to word
    int result;
    // The leading ':' makes a missing argument come back as ':' rather than '?', which
    // option_error relies on to tell the two apart.
    while (!given.error && (result = getopt_long(argc, argv, ":hC:", long_options, nullptr)) != -1) {
        take_option(result, argv, charset, given, command);
    }
    if (given.error) {
        command.usage_error = given.error;
        return command;
    }
    // By default getopt_long has moved the plain arguments behind the options by now, so "1A2F
    // --delete" works like "--delete 1A2F". After "--" a name may begin with a dash.
    for (int i = optind; i < argc; ++i) command.names.emplace_back(argv[i]);
    // Answered before choose_mode, so help is shown even beside options that exclude each other; a
    // bad option has already returned above. Help wins over version.
    if (given.help || given.version) {
        command.mode = given.help ? run_mode::help : run_mode::version;
        return command;
    }
    command.usage_error = choose_mode(given, command, charset);
    return command;
}

// Nothing ties this text to long_options or format_named: an option or format changed there has to
// be changed here by hand.
std::string usage_text() {
    return "Usage: tomrix [-C DIR]                       review each partly received file\n"
           "       tomrix [-C DIR] --list [--format=F]   report them all, touching nothing\n"
           "       tomrix [-C DIR] --delete NAME...      do what D does on their pages\n"
           "       tomrix [-C DIR] --fake-out NAME...    do what F does on their pages\n"
           "\n"
           "  -C, --directory=DIR  work in DIR, as if started there\n"
           "      --list           one line per hole list, ordered by file number\n"
           "      --format=F       the report as text (aligned columns, the default),\n"
           "                       tsv (tab-separated) or json\n"
           "      --delete         delete the hole lists NAME and their act files\n"
           "      --fake-out       make an empty .DL file for each NAME, then delete\n"
           "                       its hole list and act file\n"
           "  -h, --help           show this text and exit\n"
           "      --version        show the version and exit\n"
           "\n"
           "NAME is a hole list's file name (1A2F.HOL) or base name (1A2F); another\n"
           "letter case is taken only when it names exactly one hole list.\n"
           "Exit status: 0 done, 1 something failed or no hole list, 2 wrong usage.\n";
}

std::string version_text() { return std::string("tomrix ") + TOMRIX_VERSION + "\n"; }
