// The command line as the program's own parser reads it: modes, options
// anywhere before "--", and every usage error worded.
#include <gtest/gtest.h>

#include "core/command_line.h"

namespace {

// Turns argument lists into a command_line and compares it, field by field or by its usage_error
// text, with tables of expected results. parse lays the arguments out as main would get them and
// calls parse_command_line; joined flattens a list into one string that a table row can hold and a
// failure can show. The arguments are parse's own copy and end when it returns, so the result must
// not point into them. The checks of read_days, usage_text and version_text call those functions
// directly, without parse.
command_line parse(std::vector<std::string> arguments, text_charset charset = text_charset::ascii) {
    // argv holds plain char pointers, so the literal needs the cast; writing through this first
    // entry would be undefined behaviour.
    std::vector<char*> argv{const_cast<char*>("tomrix")};
    // By reference, because argv keeps pointers into these very strings: with a copy in the loop
    // each pointer would dangle after its turn.
    for (std::string& argument : arguments) argv.push_back(argument.data());
    // A null ends argv, as it does for main, and the count passed below leaves it out: for
    // {"--list"} argv has three entries and the count is 2.
    argv.push_back(nullptr);
    return parse_command_line(static_cast<int>(argv.size() - 1), argv.data(), charset);
}

// The brackets keep the borders between items: {"a", "b"} gives "[a][b]" and {"ab"} gives "[ab]".
// An empty list gives "", but a list with one empty string gives "[]".
std::string joined(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) text += "[" + item + "]";
    return text;
}

// Each row is a line that must be accepted. With no mode option the mode is review, and of two
// --format options the last one counts. An option that needs a value takes the next argument even
// if it looks like an option: after --directory, "--list" is a directory. Help and version win
// over what would otherwise be an error, such as a stray name or --delete without names.
TEST(command_line, modes_and_their_options) {
    struct mode_case {
        std::vector<std::string> arguments;
        run_mode mode;
        report_format format;
        std::string directories;
        std::string names;
    };
    using m = run_mode;
    using f = report_format;
    // clang-format off
    const mode_case cases[] = {
        {{}, m::review, f::text, "", ""},
        {{"-C", "/srv/station"}, m::review, f::text, "[/srv/station]", ""},
        {{"--directory=a", "-Cb", "--directory", "c"}, m::review, f::text, "[a][b][c]", ""},
        {{"--list"}, m::list, f::text, "", ""},
        {{"--format=tsv", "--list"}, m::list, f::tsv, "", ""},
        {{"--list", "--format", "json", "-C", "d"}, m::list, f::json, "[d]", ""},
        {{"--list", "--format=json", "--format=text"}, m::list, f::text, "", ""},
        {{"--delete", "1A2F", "2B04.HOL"}, m::delete_files, f::text, "", "[1A2F][2B04.HOL]"},
        {{"1A2F", "--delete", "-C", "d", "2B04"}, m::delete_files, f::text, "[d]", "[1A2F][2B04]"},
        {{"--fake-out", "--", "-1A2F.HOL", "--list"}, m::fake_out, f::text, "", "[-1A2F.HOL][--list]"},
        {{"-h"}, m::help, f::text, "", ""},
        {{"--help", "--delete"}, m::help, f::text, "", ""},
        {{"--list", "stray", "--help"}, m::help, f::text, "", "[stray]"},
        {{"--version", "--list", "--delete"}, m::version, f::text, "", ""},
        {{"--vers"}, m::version, f::text, "", ""},
        // Options wherever they stand before "--"; after it, names.
        {{"--delete", "--", "-C.HOL", "-d.HOL", "--", "-"}, m::delete_files, f::text, "", "[-C.HOL][-d.HOL][--][-]"},
        {{"-", "--fake-out"}, m::fake_out, f::text, "", "[-]"},
        {{"1A2F", "-nC", "d", "--fake-out"}, m::fake_out, f::text, "[d]", "[1A2F]"},
        {{"--di=a", "--li", "--fo=tsv", "--older=7d"}, m::list, f::tsv, "[a]", ""},
        {{"--directory", "--list", "--delete", "1"}, m::delete_files, f::text, "[--list]", "[1]"},
    };
    // clang-format on
    for (const auto& c : cases) {
        std::string line = joined(c.arguments);
        command_line command = parse(c.arguments);
        // Checked first, but as an EXPECT: a row refused by mistake shows its error text and still
        // has its other fields compared.
        EXPECT_EQ(command.usage_error, std::nullopt) << line;
        EXPECT_EQ(command.mode, c.mode) << line;
        EXPECT_EQ(command.format, c.format) << line;
        // One string checks number, order and spelling at once: "--directory=a", "-Cb" and
        // "--directory", "c" must add up to "[a][b][c]".
        EXPECT_EQ(joined(command.directories), c.directories) << line;
        EXPECT_EQ(joined(command.names), c.names) << line;
    }
}

TEST(command_line, selection_by_age_dry_run_and_quiet) {
    struct age_case {
        std::vector<std::string> arguments;
        run_mode mode;
        // Empty means that no --older-than was given, which differs from 0: "--older-than=0" must
        // arrive as the number 0.
        std::optional<int> days;
        bool dry_run;
        // The default lets a row stop after dry_run when it expects no --quiet.
        bool quiet = false;
    };
    using m = run_mode;
    // clang-format off
    const age_case cases[] = {
        {{"--fake-out", "--older-than=30"}, m::fake_out, 30, false},
        {{"--older-than", "30d", "--delete", "-n"}, m::delete_files, 30, true},
        {{"--list", "--older-than=0"}, m::list, 0, false},
        {{"--dry-run", "--delete", "1A2F"}, m::delete_files, std::nullopt, true},
        {{"--delete", "1A2F"}, m::delete_files, std::nullopt, false},
        {{"--fake-out", "-q", "--older-than=30"}, m::fake_out, 30, false, true},
        {{"-nq", "--delete", "1A2F"}, m::delete_files, std::nullopt, true, true},
        {{"--qui", "--fake-out", "1A2F"}, m::fake_out, std::nullopt, false, true},
    };
    // clang-format on
    for (const auto& c : cases) {
        command_line command = parse(c.arguments);
        EXPECT_EQ(command.usage_error, std::nullopt) << joined(c.arguments);
        EXPECT_EQ(command.mode, c.mode) << joined(c.arguments);
        EXPECT_EQ(command.older_than_days, c.days) << joined(c.arguments);
        EXPECT_EQ(command.dry_run, c.dry_run) << joined(c.arguments);
        EXPECT_EQ(command.quiet, c.quiet) << joined(c.arguments);
    }
    // Digits with at most one small "d" after them, and nothing else, not even a sign or a space.
    // The limit is on the value, not on the length: "00000000999999" has fourteen digits and gives
    // 999999, while "0001000000" is one too many and gives nothing.
    const std::pair<const char*, std::optional<int>> days[] = {
        {"30", 30},
        {"30d", 30},
        {"0", 0},
        {"007", 7},
        {"999999", 999999},
        {"1000000", std::nullopt},
        {"", std::nullopt},
        {"d", std::nullopt},
        {"30dd", std::nullopt},
        {"3 0", std::nullopt},
        {"-1", std::nullopt},
        {"30D", std::nullopt},
        {"1e3", std::nullopt},
        {"0000007", 7},
        {"0000007d", 7},
        {"0000000", 0},
        {"00000000999999", 999999},
        {"0001000000", std::nullopt},
        {"00", 0},
    };
    for (const auto& [text, value] : days) EXPECT_EQ(read_days(text), value) << text;
}

// Messages are compared whole, with prefix and newline. An option that can't be read is reported
// even if --help follows, unlike a stray name. An ambiguous abbreviation is reported before its
// value is looked at, as "--d=x" shows. A needless value is reported under the full name ("--de=x"
// names --delete), but a lacking one under the name as typed ("--o").
TEST(command_line, usage_errors_name_what_is_wrong) {
    // clang-format off
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--bogus"}, "tomrix: unknown option '--bogus'\n"},
        {{"--bogus=1", "--help"}, "tomrix: unknown option '--bogus'\n"},
        {{"-x"}, "tomrix: unknown option '-x'\n"},
        {{"--list", "-hx"}, "tomrix: unknown option '-x'\n"},
        // An abbreviation of several options names them all, in order.
        {{"--d"}, "tomrix: option '--d' is ambiguous: --delete, --directory, --dry-run\n"},
        {{"--f", "x"}, "tomrix: option '--f' is ambiguous: --fake-out, --format\n"},
        {{"--de=x", "--list"}, "tomrix: option '--delete' takes no argument\n"},
        {{"--d=x"}, "tomrix: option '--d' is ambiguous: --delete, --directory, --dry-run\n"},
        {{"--list=yes"}, "tomrix: option '--list' takes no argument\n"},
        {{"--help=me"}, "tomrix: option '--help' takes no argument\n"},
        {{"--delete=1A2F"}, "tomrix: option '--delete' takes no argument\n"},
        {{"-C"}, "tomrix: option '-C' needs an argument\n"},
        {{"--list", "--directory"}, "tomrix: option '--directory' needs an argument\n"},
        {{"--list", "--format"}, "tomrix: option '--format' needs an argument\n"},
        {{"--list", "--format=xml"}, "tomrix: unknown format 'xml' (text, tsv or json)\n"},
        {{"--list", "--format=JSON"}, "tomrix: unknown format 'JSON' (text, tsv or json)\n"},
        {{"--format=tsv"}, "tomrix: --format needs --list\n"},
        {{"--delete", "1A2F", "--format=tsv"}, "tomrix: --format needs --list\n"},
        {{"--list", "--delete", "1A2F"}, "tomrix: --list cannot be given with --delete\n"},
        {{"--fake-out", "1A2F", "--list"}, "tomrix: --list cannot be given with --fake-out\n"},
        {{"--delete", "--fake-out", "1A2F"}, "tomrix: --delete and --fake-out exclude each other\n"},
        {{"--delete"}, "tomrix: --delete needs at least one NAME (or --older-than)\n"},
        {{"--fake-out", "-C", "d"}, "tomrix: --fake-out needs at least one NAME (or --older-than)\n"},
        {{"--fake-out", "--older-than=30", "1A2F"}, "tomrix: --fake-out takes NAMEs or --older-than, not both\n"},
        {{"1A2F", "--delete", "--older-than", "3"}, "tomrix: --delete takes NAMEs or --older-than, not both\n"},
        {{"--older-than=30"}, "tomrix: --older-than needs --list, --delete or --fake-out\n"},
        {{"--older-than=", "--list"}, "tomrix: --older-than needs a whole number of days (30 or 30d), not ''\n"},
        {{"--list", "--older-than=-3"}, "tomrix: --older-than needs a whole number of days (30 or 30d), not '-3'\n"},
        {{"--list", "--older-than=3x"}, "tomrix: --older-than needs a whole number of days (30 or 30d), not '3x'\n"},
        {{"--list", "--older-than=d"}, "tomrix: --older-than needs a whole number of days (30 or 30d), not 'd'\n"},
        {{"--list", "--older-than=+3"}, "tomrix: --older-than needs a whole number of days (30 or 30d), not '+3'\n"},
        {{"--list", "--older-than"}, "tomrix: option '--older-than' needs an argument\n"},
        {{"-n"}, "tomrix: --dry-run needs --delete or --fake-out\n"},
        {{"--list", "--dry-run"}, "tomrix: --dry-run needs --delete or --fake-out\n"},
        {{"-q"}, "tomrix: --quiet needs --delete or --fake-out\n"},
        {{"--list", "--quiet"}, "tomrix: --quiet needs --delete or --fake-out\n"},
        {{"--quiet=yes", "--delete", "1"}, "tomrix: option '--quiet' takes no argument\n"},
        {{"--dry-run=yes", "--delete", "1"}, "tomrix: option '--dry-run' takes no argument\n"},
        {{"--de", "1", "--dr", "--o"}, "tomrix: option '--o' needs an argument\n"},
        {{"--delete", "1", "-nx"}, "tomrix: unknown option '-x'\n"},
        {{"stray"}, "tomrix: unexpected argument 'stray'\n"},
        {{"--list", "1A2F"}, "tomrix: unexpected argument '1A2F'\n"},
        {{"--", "--help"}, "tomrix: unexpected argument '--help'\n"},
        {{"-"}, "tomrix: unexpected argument '-'\n"},
        // Quoted text from outside is shown safely.
        {{"\x1b[2J"}, "tomrix: unexpected argument '?[2J'\n"},
        {{"--\x1b]0;x\a"}, "tomrix: unknown option '--?]0;x?'\n"},
        // No name before "=": not an abbreviation of every option.
        {{"--=x"}, "tomrix: unrecognized option '--=x'\n"},
        {{"--list", "--="}, "tomrix: unrecognized option '--='\n"},
    };
    // clang-format on
    for (const auto& [arguments, error] : cases) {
        // No charset is given, so parse's default, ascii, applies; the rows with control
        // characters expect '?' for each of them.
        command_line command = parse(arguments);
        // usage_error is optional, and an empty one equals no string, so a line accepted by
        // mistake fails here too.
        EXPECT_EQ(command.usage_error, error) << joined(arguments);
    }
}

// The help is read whole on the smallest terminal: 24 rows of 80 columns,
// the shell's next prompt included.
TEST(command_line, help_fits_a_small_terminal) {
    std::string text = usage_text();
    // An ASSERT, since back() on an empty string is undefined.
    ASSERT_FALSE(text.empty());
    // The loop below finds lines by their newline: a last line without one would be neither
    // counted nor measured.
    EXPECT_EQ(text.back(), '\n');
    int lines = 0;
    std::size_t start = 0;
    // end is set by the condition before anything reads it, and start then moves past the newline.
    // For "ab\ncd\n" the turns run from 0 to 2 and from 3 to 5, and the next search finds nothing.
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        ++lines;
        // The length is in bytes, so a character of several bytes would count for more than the
        // one column it may take.
        EXPECT_LE(end - start, 80u) << "line " << lines << ": " << text.substr(start, end - start);
    }
    EXPECT_LE(lines, 23) << text;
    // Found anywhere in the text is enough: this shows that a name is mentioned, not that its
    // description is right. The last entry is the pointer to the manual, not an option.
    for (const char* option : {"--directory", "--list", "--format", "--delete", "--fake-out", "--older-than",
                               "--dry-run", "--help", "--version", "man tomrix"}) {
        EXPECT_NE(text.find(option), std::string::npos) << option;
    }
}

// In a UTF-8 locale a quoted argument shows as typed, not through code
// page 437 (full-width "30" once showed as "\u2229\u255d\u00f4\u2229\u255d\u00c9").
TEST(command_line, quoted_arguments_show_in_the_locale_charset) {
    // clang-format off
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--list", "--older-than=\uff13\uff10"},
         "tomrix: --older-than needs a whole number of days (30 or 30d), not '\uff13\uff10'\n"},
        {{"\u00e9t\u00e9"}, "tomrix: unexpected argument '\u00e9t\u00e9'\n"},
        {{"--\u00e9"}, "tomrix: unknown option '--\u00e9'\n"},
        {{"x\u009b" "2J\xff"}, "tomrix: unexpected argument 'x?2J?'\n"},
    };
    // clang-format on
    for (const auto& [arguments, error] : cases) {
        // The charset must be passed here, as the default is ascii. In the last row the control
        // character U+009B becomes a single '?', and so does the byte FF, which is never valid in
        // UTF-8.
        EXPECT_EQ(parse(arguments, text_charset::utf8).usage_error, error) << joined(arguments);
    }
}

TEST(command_line, version_names_the_project_version) {
    // The number comes from TOMRIX_VERSION, so a new version needs no edit here, but a change to
    // the other lines does. The std::string comes first because two plain literals can't be added
    // with +.
    EXPECT_EQ(version_text(), std::string("tomrix ") + TOMRIX_VERSION +
                                  "\n"
                                  "Copyright (C) 2026 The TOMRIX developers.\n"
                                  "License: MIT (see LICENSE). There is NO WARRANTY.\n");
}

}  // namespace
