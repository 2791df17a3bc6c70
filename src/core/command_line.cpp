// Reading the command line: a small option parser of the program's own, so
// that options mean the same on every platform and in every environment.
#include "core/command_line.h"

#include <algorithm>
#include <string_view>

#include "core/numbers.h"

namespace {

// Turns argv into a command_line in two stages. Words are read left to right, and each option is
// noted in given_options or stored straight in the command_line. Only then is the combination
// checked and a mode chosen. The long and the short reader look options up in the same table and
// both hand them to take_option. The first error stops the reading and ends up in usage_error, so
// a caller has to look there before it relies on the mode.
enum class option_id {
    help,
    version,
    directory,
    list,
    format,
    delete_files,
    fake_out,
    older_than,
    dry_run,
    quiet
};

struct option_entry {
    const char* long_name;
    char short_name;  // '\0': none
    bool takes_argument;
    option_id id;
};

// Row order carries no meaning, since lookups scan the table and ambiguous names are sorted. A new
// row needs a case in take_option too, whose switch has no default. A new long name can also make
// an abbreviation ambiguous that worked before: "--de" is --delete today, while "--d" fits three
// rows.
const option_entry option_table[] = {
    {"help", 'h', false, option_id::help},          {"version", '\0', false, option_id::version},
    {"directory", 'C', true, option_id::directory}, {"list", '\0', false, option_id::list},
    {"format", '\0', true, option_id::format},      {"delete", '\0', false, option_id::delete_files},
    {"fake-out", '\0', false, option_id::fake_out}, {"older-than", '\0', true, option_id::older_than},
    {"dry-run", 'n', false, option_id::dry_run},    {"quiet", 'q', false, option_id::quiet},
};

// What was given, before it is checked as a whole.
struct given_options {
    // These flags only record that an option was seen, so giving one twice changes nothing. The
    // arguments themselves go into the command_line.
    bool help = false, version = false, list = false, delete_files = false, fake_out = false;
    // `format` is kept apart from the chosen format so that "--format=text" without --list can be
    // told from no --format at all.
    bool format = false, older_than = false, dry_run = false, quiet = false;
    // A finished message with its line end. Once it is set, the word loop and the short option
    // loop both stop, so the first error is the one reported.
    std::optional<std::string> error;
};

std::string quoted(std::string_view text, text_charset charset) {
    std::string shown = "'";
    shown += display_argument(text, charset);
    shown += '\'';
    return shown;
}

// The long option `word` (without "--") names: spelled out, or the only one
// it abbreviates. When it abbreviates more than one, none, and `candidates`
// holds their names in alphabetical order.
const option_entry* long_option_named(std::string_view word, std::vector<std::string>& candidates) {
    // The last match seen; it counts only if it turns out to be the single candidate.
    const option_entry* found = nullptr;
    for (const option_entry& entry : option_table) {
        std::string_view name = entry.long_name;
        // An exact name wins at once, even if longer names begin with it. Earlier rows may have
        // filled `candidates` by then, so the caller must test the returned pointer first.
        if (name == word) return &entry;
        if (name.substr(0, word.size()) == word) {
            found = &entry;
            candidates.push_back(std::string("--") + entry.long_name);
        }
    }
    // "--ver" leaves one candidate and gives --version. "--f" leaves --format and --fake-out, so
    // it gives none, with the two sorted. An empty list tells the caller that the option is
    // unknown.
    if (candidates.size() == 1) return found;
    std::sort(candidates.begin(), candidates.end());
    return nullptr;
}

const option_entry* short_option_named(char letter) {
    for (const option_entry& entry : option_table) {
        // Rows without a short form hold '\0', which must not count as a letter that matches.
        if (entry.short_name != '\0' && entry.short_name == letter) return &entry;
    }
    return nullptr;
}

// Formats must be spelled out in lower case; unlike long options they cannot be abbreviated.
std::optional<report_format> format_named(std::string_view name) {
    if (name == "text") return report_format::text;
    if (name == "tsv") return report_format::tsv;
    if (name == "json") return report_format::json;
    return std::nullopt;
}

// Takes one option with its argument (empty when it takes none).
void take_option(option_id id, const std::string& argument, text_charset charset, given_options& given,
                 command_line& command) {
    switch (id) {
        case option_id::help: given.help = true; break;
        case option_id::version: given.version = true; break;
        // Repeated -C options add up in the order given; a later one does not replace an earlier
        // one.
        case option_id::directory: command.directories.push_back(argument); break;
        case option_id::list: given.list = true; break;
        case option_id::delete_files: given.delete_files = true; break;
        case option_id::fake_out: given.fake_out = true; break;
        case option_id::dry_run: given.dry_run = true; break;
        case option_id::quiet: given.quiet = true; break;
        case option_id::format:
            given.format = true;
            if (std::optional<report_format> format = format_named(argument)) {
                // Here, as with --older-than, the last of several values given stands.
                command.format = *format;
            } else {
                given.error =
                    "tomrix: unknown format " + quoted(argument, charset) + " (text, tsv or json)\n";
            }
            break;
        case option_id::older_than:
            given.older_than = true;
            command.older_than_days = read_days(argument);
            if (!command.older_than_days) {
                given.error = "tomrix: --older-than needs a whole number of days (30 or 30d), not " +
                              quoted(argument, charset) + "\n";
            }
            break;
    }
}

// The words of a command line as they are read one after another.
struct argument_reader {
    int argc;
    char** argv;
    int next = 1;
    bool more() const { return next < argc; }
    // Does not check the end of argv: callers ask more() first.
    std::string take() { return argv[next++]; }
};

// A long option, "--word" or "--word=argument".
void read_long_option(const std::string& word_and_argument, argument_reader& reader, text_charset charset,
                      given_options& given, command_line& command) {
    // Only the first '=' divides the word: "--directory=a=b" has the argument "a=b". Without one,
    // `equals` is npos and substr returns the whole word.
    std::size_t equals = word_and_argument.find('=');
    std::string word = word_and_argument.substr(0, equals);
    if (word == "--") {
        // "--=x": no name at all, which every option would abbreviate.
        given.error = "tomrix: unrecognized option " + quoted(word_and_argument, charset) + "\n";
        return;
    }
    std::vector<std::string> candidates;
    const option_entry* entry = long_option_named(std::string_view(word).substr(2), candidates);
    if (entry == nullptr && candidates.empty()) {
        given.error = "tomrix: unknown option " + quoted(word, charset) + "\n";
        return;
    }
    if (entry == nullptr) {
        // Say what it could be, so that the next try can be spelled out.
        std::string listed;
        for (const std::string& candidate : candidates) listed += (listed.empty() ? "" : ", ") + candidate;
        given.error = "tomrix: option " + quoted(word, charset) + " is ambiguous: " + listed + "\n";
        return;
    }
    // Messages about a misplaced argument show the full name: "--li=x" is reported as --list.
    std::string shown_word = std::string("--") + entry->long_name;
    if (!entry->takes_argument && equals != std::string::npos) {
        given.error = "tomrix: option " + quoted(shown_word, charset) + " takes no argument\n";
    } else if (entry->takes_argument && equals != std::string::npos) {
        // The argument may be empty: "--directory=" passes an empty string and does not take the
        // next word instead.
        take_option(entry->id, word_and_argument.substr(equals + 1), charset, given, command);
    } else if (entry->takes_argument && !reader.more()) {
        given.error = "tomrix: option " + quoted(word, charset) + " needs an argument\n";
    } else {
        // The next word is taken whatever it looks like, so "--directory --list" names a directory
        // "--list".
        take_option(entry->id, entry->takes_argument ? reader.take() : "", charset, given, command);
    }
}

// One or more short options, "-h", "-hn", "-CDIR" or "-C DIR".
void read_short_options(const std::string& cluster, argument_reader& reader, text_charset charset,
                        given_options& given, command_line& command) {
    for (std::size_t i = 1; i < cluster.size() && !given.error; ++i) {
        const option_entry* entry = short_option_named(cluster[i]);
        std::string shown = std::string("-") + cluster[i];
        if (entry == nullptr) {
            given.error = "tomrix: unknown option " + quoted(shown, charset) + "\n";
        } else if (!entry->takes_argument) {
            take_option(entry->id, "", charset, given, command);
        } else if (i + 1 < cluster.size()) {
            // The rest of the cluster is the argument, not more letters: "-nCq" is a dry run in
            // directory "q". An '=' is not skipped either, so "-C=x" names "=x".
            take_option(entry->id, cluster.substr(i + 1), charset, given, command);
            return;
        } else if (!reader.more()) {
            given.error = "tomrix: option " + quoted(shown, charset) + " needs an argument\n";
        } else {
            take_option(entry->id, reader.take(), charset, given, command);
        }
    }
}

// The mode the options ask for, or why they do not go together.
std::optional<std::string> choose_mode(const given_options& given, command_line& command,
                                       text_charset charset) {
    // The checks run in order and the first conflict is reported. From here on at most one of the
    // two actions is set.
    if (given.delete_files && given.fake_out) return "tomrix: --delete and --fake-out exclude each other\n";
    if (given.list && (given.delete_files || given.fake_out)) {
        return std::string("tomrix: --list cannot be given with ") +
               (given.delete_files ? "--delete" : "--fake-out") + "\n";
    }
    if (given.format && !given.list) return "tomrix: --format needs --list\n";
    bool acts = given.delete_files || given.fake_out;
    // Reads "--fake-out" when neither action is given, so it may be used only where `acts` holds.
    std::string action = given.delete_files ? "--delete" : "--fake-out";
    if (given.dry_run && !acts) return "tomrix: --dry-run needs --delete or --fake-out\n";
    if (given.quiet && !acts) return "tomrix: --quiet needs --delete or --fake-out\n";
    if (given.older_than && !acts && !given.list) {
        return "tomrix: --older-than needs --list, --delete or --fake-out\n";
    }
    if (acts && given.older_than && !command.names.empty()) {
        return "tomrix: " + action + " takes NAMEs or --older-than, not both\n";
    }
    // Together with the check before, this makes an action select its files in exactly one way. A
    // bare "--delete" is an error and never means every file.
    if (acts && !given.older_than && command.names.empty()) {
        return "tomrix: " + action + " needs at least one NAME (or --older-than)\n";
    }
    if (!acts && !command.names.empty()) {
        return "tomrix: unexpected argument " + quoted(command.names.front(), charset) + "\n";
    }
    // Stored only after all checks have passed; on an error the mode, dry_run and quiet keep their
    // initial values.
    command.dry_run = given.dry_run;
    command.quiet = given.quiet;
    command.mode = given.list           ? run_mode::list
                   : given.delete_files ? run_mode::delete_files
                   : given.fake_out     ? run_mode::fake_out
                                        : run_mode::review;
    return std::nullopt;
}

}  // namespace

std::optional<int> read_days(std::string_view text) {
    if (!text.empty() && text.back() == 'd') text.remove_suffix(1);
    // Leading zeros add nothing ("0000007" is 7); a lone 0 stays.
    while (text.size() > 1 && text.front() == '0') text.remove_prefix(1);
    // Up to six digits: more than two thousand years.
    if (text.size() > 6) return std::nullopt;
    // At most six characters arrive here, so the largest value is 999999 and int cannot overflow.
    // Only one 'd' was removed: "30dd" arrives as "30d".
    return read_decimal_digits<int>(text);
}

command_line parse_command_line(int argc, char** argv, text_charset charset) {
    command_line command;
    given_options given;
    argument_reader reader{argc, argv};
    bool options_ended = false;
    while (reader.more() && !given.error) {
        std::string word = reader.take();
        // Names and options may be mixed. An empty word or a lone "-" is a name, and after "--" so
        // is everything else, which lets a name begin with '-'.
        if (options_ended || word.size() < 2 || word[0] != '-') {
            command.names.push_back(word);
        } else if (word == "--") {
            options_ended = true;
        } else if (word[1] == '-') {
            read_long_option(word, reader, charset, given, command);
        } else {
            read_short_options(word, reader, charset, given, command);
        }
    }
    // An error comes before help: "--help --bogus" reports the unknown option.
    if (given.error) {
        command.usage_error = given.error;
        return command;
    }
    // Help wins over version, and both skip choose_mode, so conflicting options or stray names
    // beside them are not reported.
    if (given.help || given.version) {
        command.mode = given.help ? run_mode::help : run_mode::version;
        return command;
    }
    command.usage_error = choose_mode(given, command, charset);
    return command;
}

// At most 23 lines of at most 80 columns: read whole, with the prompt after
// it, on a terminal of 24 rows. The manual page says the rest.
std::string usage_text() {
    // Written by hand, not built from option_table, so a change to the table must be repeated
    // here. The text already fills its 23 lines: a new line needs another one shortened away.
    return "Usage: tomrix [-C DIR]                    review each partly received file\n"
           "       tomrix [-C DIR] --list [--format=F] [--older-than=DAYS]\n"
           "                                          report them, touching nothing\n"
           "       tomrix [-C DIR] --delete [-nq] (-- NAME... | --older-than=DAYS)\n"
           "       tomrix [-C DIR] --fake-out [-nq] (-- NAME... | --older-than=DAYS)\n"
           "                                          do what D or F does on their pages\n"
           "\n"
           "  -C, --directory=DIR    work in DIR, as if started there\n"
           "      --list             a row per hole list, then per act file left alone\n"
           "      --format=F         the report as text (the default), tsv or json\n"
           "      --delete           delete the hole lists NAME and their act files\n"
           "      --fake-out         make an empty .DL file for each NAME, then --delete it\n"
           "      --older-than=DAYS  every hole list with a file number last modified\n"
           "                         more than DAYS (30 or 30d) x 24 hours ago, in place\n"
           "                         of NAMEs; with --list, only those rows\n"
           "  -n, --dry-run          only say what --delete or --fake-out would do\n"
           "  -q, --quiet            with them, no line for each file, only what failed\n"
           "  -h, --help             show this text and exit\n"
           "      --version          show the version and exit\n"
           "\n"
           "NAME: a hole list's file name (1A2F.HOL) or base name (1A2F). Exit status:\n"
           "0 done, 1 something failed or no hole list, 2 wrong usage, 3 the terminal\n"
           "is too small for the review. More in the manual page: man tomrix\n";
}

std::string version_text() {
    // TOMRIX_VERSION has to expand to a string, since it is appended to one; a bare number such as
    // 1.2 would not compile.
    return std::string("tomrix ") + TOMRIX_VERSION +
           "\n"
           "Copyright (C) 2026 The TOMRIX developers.\n"
           "License: MIT (see LICENSE). There is NO WARRANTY.\n";
}
