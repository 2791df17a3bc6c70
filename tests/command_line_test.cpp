// The command line as getopt_long reads it: modes, options in any order,
// and every usage error worded.
#include <gtest/gtest.h>

#include "review/command_line.h"

namespace {

// Builds argv as main receives it: the program's name first and a null pointer last, which the
// count leaves out. The arguments are taken by value because the parser gets writable pointers
// into them, and they have to live until it returns.
command_line parse(std::vector<std::string> arguments) {
    std::vector<char*> argv{const_cast<char*>("tomrix")};
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    return parse_command_line(static_cast<int>(argv.size() - 1), argv.data(), text_charset::ascii);
}

// The brackets keep the borders between items visible in a comparison: "a" and "b" give "[a][b]",
// while "ab" gives "[ab]". An empty list gives an empty text, a list with one empty item gives
// "[]".
std::string joined(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) text += "[" + item + "]";
    return text;
}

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
    };
    for (const auto& c : cases) {
        std::string line = joined(c.arguments);
        command_line command = parse(c.arguments);
        EXPECT_EQ(command.usage_error, std::nullopt) << line;
        EXPECT_EQ(command.mode, c.mode) << line;
        EXPECT_EQ(command.format, c.format) << line;
        EXPECT_EQ(joined(command.directories), c.directories) << line;
        EXPECT_EQ(joined(command.names), c.names) << line;
    }
}

TEST(command_line, usage_errors_name_what_is_wrong) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--bogus"}, "tomrix: unknown option '--bogus'\n"},
        {{"--bogus=1", "--help"}, "tomrix: unknown option '--bogus'\n"},
        {{"-x"}, "tomrix: unknown option '-x'\n"},
        {{"--list", "-hx"}, "tomrix: unknown option '-x'\n"},
        {{"--d"}, "tomrix: option '--d' is ambiguous\n"},
        {{"--f", "x"}, "tomrix: option '--f' is ambiguous\n"},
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
        {{"--delete"}, "tomrix: --delete needs at least one NAME\n"},
        {{"--fake-out", "-C", "d"}, "tomrix: --fake-out needs at least one NAME\n"},
        {{"stray"}, "tomrix: unexpected argument 'stray'\n"},
        {{"--list", "1A2F"}, "tomrix: unexpected argument '1A2F'\n"},
        {{"--", "--help"}, "tomrix: unexpected argument '--help'\n"},
        {{"-"}, "tomrix: unexpected argument '-'\n"},
        // Quoted text from outside is shown safely.
        {{"\x1b[2J"}, "tomrix: unexpected argument '?[2J'\n"},
        {{"--\x1b]0;x\a"}, "tomrix: unknown option '--?]0;x?'\n"},
    };
    for (const auto& [arguments, error] : cases) {
        command_line command = parse(arguments);
        EXPECT_EQ(command.usage_error, error) << joined(arguments);
    }
}

TEST(command_line, version_names_the_project_version) {
    // The expected text comes from the TOMRIX_VERSION macro, so a new version number needs no
    // change here. The first piece is made a std::string because two character pointers cannot be
    // added.
    EXPECT_EQ(version_text(), std::string("tomrix ") + TOMRIX_VERSION + "\n");
}

}  // namespace
