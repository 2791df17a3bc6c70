// The command line of the built program: help, version and usage errors
// that touch nothing, the report against the pages it stands for, and the
// script actions against what D and F do.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>

#include "core/pg_dir.h"
#include "station_writer.h"
#include "support/program_run.h"
#include "support/temp_station.h"
#include "support/terminal_session.h"
#include "support/test_platform.h"

namespace {

std::string record(std::uint32_t number, std::int32_t length, const std::string& title,
                   const std::string& sender = "G4ABC", const std::string& keywords = "") {
    return encode_directory_record(
        make_directory_record(number, length, title, sender, "ALL", keywords, 1000000000));
}

// No byte that could drive a terminal: only printable text, UTF-8, tabs
// and line ends.
bool is_plain_text(const std::string& text) {
    for (unsigned char c : text) {
        if ((c < 0x20 && c != '\n' && c != '\t') || c == 0x7F) return false;
    }
    return true;
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1) {
        parts.push_back(text.substr(start, at - start));
    }
    parts.push_back(text.substr(start));
    return parts;
}

// The lines of a report without the last line end.
std::vector<std::string> lines_of(std::string text) {
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return split(text, '\n');
}

std::string joined(const std::vector<std::string>& arguments) {
    std::string line;
    for (const std::string& argument : arguments) line += " " + argument;
    return line;
}

using options = temp_station;

TEST_F(options, command_lines_against_a_station) {
    write("1A2F.HOL", hole_text);
    write("1A2F.ACT", "partial");
    write("2B04.HOL", "garbled");
    write("NOTES.HOL", hole_text);
    write("6F48.OLH", "stale");
    write("PG.DIR", record(0x1A2F, 2000, "Keplerian elements"));
    const std::string try_help = "Try 'tomrix --help'.\n";
    struct line_case {
        std::vector<std::string> arguments;
        int status;
        std::function<bool(const std::string&)> output_ok;
        std::string errors;
    };
    auto empty = [](const std::string& out) { return out.empty(); };
    auto is_usage = [](const std::string& out) {
        return out.rfind("Usage: tomrix", 0) == 0 && out.find("--fake-out") != std::string::npos;
    };
    auto report_of = [](std::size_t lines, const char* start) {
        return
            [=](const std::string& out) { return lines_of(out).size() == lines && out.rfind(start, 0) == 0; };
    };
    // clang-format off
    const line_case cases[] = {
        {{"--help"}, 0, is_usage, ""},
        {{"-h"}, 0, is_usage, ""},
        {{"--help", "--delete", "1A2F"}, 0, is_usage, ""},
        {{"--version"}, 0, [](const std::string& out) {
             return out == "tomrix " TOMRIX_VERSION "\n"
                           "Copyright (C) 2026 The TOMRIX developers.\n"
                           "License: MIT (see LICENSE). There is NO WARRANTY.\n";
         }, ""},
        {{"--bogus"}, 2, empty, "tomrix: unknown option '--bogus'\n" + try_help},
        {{"-x"}, 2, empty, "tomrix: unknown option '-x'\n" + try_help},
        {{"?"}, 2, empty, "tomrix: unexpected argument '?'\n" + try_help},
        {{"help"}, 2, empty, "tomrix: unexpected argument 'help'\n" + try_help},
        {{"--", "--help"}, 2, empty, "tomrix: unexpected argument '--help'\n" + try_help},
        {{"--list=all"}, 2, empty, "tomrix: option '--list' takes no argument\n" + try_help},
        {{"--list", "--delete", "1A2F"}, 2, empty,
         "tomrix: --list cannot be given with --delete\n" + try_help},
        {{"--format=json"}, 2, empty, "tomrix: --format needs --list\n" + try_help},
        {{"--list", "--format=csv"}, 2, empty,
         "tomrix: unknown format 'csv' (text, tsv or json)\n" + try_help},
        {{"--delete"}, 2, empty, "tomrix: --delete needs at least one NAME (or --older-than)\n" + try_help},
        {{"--fake-out"}, 2, empty, "tomrix: --fake-out needs at least one NAME (or --older-than)\n" + try_help},
        {{"--fake-out", "--older-than=30", "1A2F"}, 2, empty,
         "tomrix: --fake-out takes NAMEs or --older-than, not both\n" + try_help},
        {{"--delete", "--older-than=-1"}, 2, empty,
         "tomrix: --older-than needs a whole number of days (30 or 30d), not '-1'\n" + try_help},
        {{"--older-than=1"}, 2, empty, "tomrix: --older-than needs --list, --delete or --fake-out\n" + try_help},
        {{"--dry-run"}, 2, empty, "tomrix: --dry-run needs --delete or --fake-out\n" + try_help},
        {{"--list", "-n"}, 2, empty, "tomrix: --dry-run needs --delete or --fake-out\n" + try_help},
        {{"--list", "-q"}, 2, empty, "tomrix: --quiet needs --delete or --fake-out\n" + try_help},
        {{"--quiet"}, 2, empty, "tomrix: --quiet needs --delete or --fake-out\n" + try_help},
        {{"-C"}, 2, empty, "tomrix: option '-C' needs an argument\n" + try_help},
        {{"--d", "1A2F"}, 2, empty,
         "tomrix: option '--d' is ambiguous: --delete, --directory, --dry-run\n" + try_help},
        // Every hole list here is new: an age selects none, and says so.
        {{"--delete", "--older-than=30"}, 0, empty, "tomrix: no hole list is older than 30 days\n"},
        {{"--fake-out", "-n", "--older-than=1d"}, 0, empty, "tomrix: no hole list is older than 1 day\n"},
        {{"--delete", "--dry-run", "--older-than", "7"}, 0, empty, "tomrix: no hole list is older than 7 days\n"},
        // Quiet: selecting nothing is not said, and is still no failure.
        {{"--fake-out", "-q", "--older-than=30"}, 0, empty, ""},
        {{"--delete", "--quiet", "-n", "--older-than=30"}, 0, empty, ""},
        {{"-C", "NOWHERE", "--list"}, 1, empty,
         "tomrix: cannot enter directory 'NOWHERE': No such file or directory\n"},
        {{"-C", "NOWHERE"}, 1, empty, "tomrix: cannot enter directory 'NOWHERE': No such file or directory\n"},
        {{"-C", "1A2F.HOL", "--list"}, 1, empty, "tomrix: cannot enter directory '1A2F.HOL': Not a directory\n"},
        {{"--list"}, 0, report_of(4, "NAME "), ""},
        {{"--format", "tsv", "--list"}, 0, report_of(4, "name\tname_exact\t"), ""},
        {{"--list", "--format=json"}, 0, report_of(5, "[\n  {\"name\": \"1A2F.HOL\""), ""},
    };
    // clang-format on
    const std::map<std::string, std::string> before = station_snapshot(dir);
    for (const auto& c : cases) {
        SCOPED_TRACE("tomrix" + joined(c.arguments));
        program_result result = run_with_arguments(TOMRIX_BINARY, dir, c.arguments);
        EXPECT_EQ(result.exit_status, c.status);
        EXPECT_TRUE(c.output_ok(result.output)) << result.output;
        EXPECT_EQ(result.errors, c.errors);
        EXPECT_TRUE(is_plain_text(result.output));
        EXPECT_TRUE(is_plain_text(result.errors));
        EXPECT_EQ(station_snapshot(dir), before) << "the station changed";
    }
}

// -C works from anywhere, and a run that ends early says why on standard
// error, as the review says it on the screen.
TEST_F(options, report_of_another_directory_and_its_early_ends) {
    ASSERT_EQ(mkdir("STATION", 0755), 0);
    write("STATION/1A2F.OLH", "stale");
    program_result none = run_with_arguments(TOMRIX_BINARY, "/", {"-C", dir + "/STATION", "--list"});
    EXPECT_EQ(none.exit_status, 1);
    EXPECT_EQ(none.output, "");
    // STATION holds no PG.DIR and no hole list: it is no station, and the
    // line says where the run looked, the whole path.
    EXPECT_EQ(none.errors, "tomrix: " + dir +
                               "/STATION is not a station: no PG.DIR and no hole list with a file number "
                               "(-C DIR names one)\n");
    EXPECT_TRUE(exists("STATION/1A2F.OLH"));

    write("STATION/1A2F.HOL", hole_text);
    program_result unlisted = run_with_arguments(TOMRIX_BINARY, "/", {"--list", "-C", dir, "-C", "STATION"});
    EXPECT_EQ(unlisted.exit_status, 0);
    EXPECT_EQ(unlisted.errors, "tomrix: Can't open PG.DIR.\n");
    EXPECT_EQ(lines_of(unlisted.output).at(1).substr(0, 8), "1A2F.HOL");

    ASSERT_TRUE(make_symbolic_link(unreadable_file, "STATION/PG.DIR"));
    program_result read_error =
        run_with_arguments(TOMRIX_BINARY, dir + "/STATION", {"--list", "--format=tsv"});
    EXPECT_EQ(read_error.exit_status, 1);
    EXPECT_EQ(read_error.output, "");
    EXPECT_EQ(read_error.errors, "tomrix: Error reading PG.DIR.\n");
    EXPECT_TRUE(exists("STATION/1A2F.OLH"));
}

// A station with a hole list in every form its page can take.
void lay_out_varied_station() {
    write_whole_file("1A2F.HOL", hole_text);  // PG.DIR agrees
    write_whole_file("2B04.HOL", hole_text);  // PG.DIR differs
    write_whole_file("3C15.HOL", hole_text);  // no entry
    write_whole_file("4D26.HOL", "0 pfh header received\n0 pfh file length\n2 holes\n0, 99\n500, -1\n");
    write_whole_file("5E37.HOL", "0 pfh header received\n0 pfh file length\n2 holes\n0, 99\n500, -1\n");
    write_whole_file("6F48.HOL", "garbled");  // with an entry
    write_whole_file("7A59.HOL", "1 pfh header received\n2000 pfh file length\n3 holes\n0, 9\n");
    write_whole_file("NOTES.HOL", hole_text);  // no file number
    write_whole_file("8b6a.hol", hole_text);
    write_whole_file("9C\x01\x1b.HOL", hole_text);  // not shown exactly
    write_whole_file("12G4.HOL", "1 pfh header received\n-5 pfh file length\n0 holes\n");
    write_whole_file("PG.DIR", record(0x1A2F, 2000, "Keplerian elements", "G4ABC", "KEPS") +
                                   record(0x2B04, 5120, "Say \"hi\" \\ \x9b\x82 end", "VK2\tXYZ") +
                                   record(0x4D26, 1000, "Bulletin") + record(0x6F48, 777, "Lost") +
                                   record(0x8B6A, 2000, "Lower case") + record(0x9C, 300, "Odd name"));
}

// A page's lines, and the report's fields that they say.
struct page_reading {
    std::map<std::string, std::string> fields;
};

std::string trimmed(const std::string& text) {
    std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool starts(const std::string& line, const char* prefix, std::string& rest) {
    std::size_t size = std::strlen(prefix);
    if (line.compare(0, size, prefix) != 0) return false;
    rest = line.substr(size);
    return true;
}

// The test's own reading of a page's lines into report fields.
page_reading read_page(const std::vector<std::string>& lines) {
    page_reading page;
    auto& f = page.fields;
    std::string rest;
    int a = 0, b = 0, c = 0;
    for (const std::string& line : lines) {
        if (starts(line, "File Number: ", rest)) {
            f["file_number"] = rest;
        } else if (starts(line, "What's this?  A non-numeric filename (", rest)) {
            f["status"] = "non_numeric";
        } else if (starts(line, "         To: ", rest)) {
            f["to"] = trimmed(rest);
        } else if (starts(line, "       From: ", rest)) {
            f["from"] = trimmed(rest);
        } else if (starts(line, "       Time: ", rest)) {
            f["time"] = rest;
        } else if (starts(line, "      Title: ", rest)) {
            f["title"] = trimmed(rest);
        } else if (starts(line, "   Keywords: ", rest)) {
            f["keywords"] = trimmed(rest);
        } else if (starts(line, "     Length: ", rest) && std::sscanf(rest.c_str(), "%d", &a) == 1) {
            f["length line"] = std::to_string(a);
            std::size_t note = rest.find("  (PG.DIR said ");
            if (note != std::string::npos &&
                std::sscanf(rest.c_str() + note, "  (PG.DIR said %d)", &b) == 1) {
                f["said"] = std::to_string(b);
            }
        } else if (starts(line, "     Status: ", rest) &&
                   std::sscanf(rest.c_str(), "%d bytes received, %d+ bytes in %d holes.", &a, &b, &c) == 3) {
            f["bytes_received"] = std::to_string(a);
            f["bytes_missing"] = std::to_string(b);
            f["holes"] = std::to_string(c);
            f["status"] = "ok";
        } else if (starts(line, "     Status: ", rest) &&
                   std::sscanf(rest.c_str(), "%d%% complete, %d holes", &a, &b) == 2) {
            // Two spaces before the count: the percent of PG.DIR's length;
            // one: of the header's own length, PG.DIR's where the note says so.
            if (rest.find("complete,  ") == std::string::npos) {
                f["hole_list_length"] = f["length line"];
                f["directory_length"] = f.count("said") ? f["said"] : f["length line"];
                if (f["directory_length"] == "-1") f["directory_length"] = "";
            } else {
                f["directory_length"] = f["length line"];
            }
            f["percent_complete"] = std::to_string(a);
            f["holes"] = std::to_string(b);
            f["status"] = "ok";
        } else if (line == "Can't scan .HOL file!") {
            f["status"] = "unreadable";
        } else if (trimmed(line) != "" && !starts(line, "Hole list ", rest)) {
            ADD_FAILURE() << "a page line this test cannot read: " << line;
        }
    }
    if (f["status"] == "unreadable") f["directory_length"] = f["length line"];
    f.erase("length line");
    f.erase("said");
    return page;
}

// The text of the pages in a piped run: control sequences left out; each
// page from its first line to its menu.
std::vector<std::vector<std::string>> pages_in(const std::string& output) {
    std::string text;
    for (std::size_t i = 0; i < output.size(); ++i) {
        if (output[i] == '\x1b' && i + 1 < output.size() && output[i + 1] == '[') {
            i += 2;
            while (i < output.size() && !(output[i] >= 0x40 && output[i] <= 0x7E)) ++i;
        } else if (output[i] == '\x1b') {
            ++i;  // a two-byte sequence: save or restore the cursor
        } else if (output[i] != '\r') {
            text += output[i];
        }
    }
    std::vector<std::size_t> page_starts;
    for (std::size_t at = 0;;) {
        at = std::min(text.find("File Number: ", at), text.find("What's this?", at));
        if (at == std::string::npos) break;
        page_starts.push_back(at++);
    }
    std::vector<std::vector<std::string>> pages;
    for (std::size_t i = 0; i < page_starts.size(); ++i) {
        std::size_t next = i + 1 < page_starts.size() ? page_starts[i + 1] : text.size();
        std::size_t stop = std::min(next, text.find("<C>ontinue", page_starts[i]));
        pages.push_back(lines_of(text.substr(page_starts[i], stop - page_starts[i])));
    }
    return pages;
}

// Both driven on the same station: every row of the report shows what the
// review page of that file shows, figure for figure.
TEST_F(options, report_rows_show_what_each_page_shows) {
    lay_out_varied_station();
    program_result review = run_with_keys(TOMRIX_BINARY, dir, std::string(20, 'c'));
    ASSERT_EQ(review.exit_status, 0);
    program_result report = run_with_arguments(TOMRIX_BINARY, dir, {"--list", "--format=tsv"});
    ASSERT_EQ(report.exit_status, 0) << report.errors;

    std::vector<std::string> lines = lines_of(report.output);
    std::vector<std::string> keys = split(lines.at(0), '\t');
    std::map<std::string, std::map<std::string, std::string>> rows;  // by the page's file number
    std::vector<std::string> names_in_order;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::vector<std::string> fields = split(lines[i], '\t');
        ASSERT_EQ(fields.size(), keys.size()) << lines[i];
        std::map<std::string, std::string> row;
        for (std::size_t k = 0; k < keys.size(); ++k) row[keys[k]] = fields[k];
        std::string key =
            row["file_number"].empty() ? row["name"].substr(0, row["name"].find('.')) : row["file_number"];
        rows[key] = row;
        names_in_order.push_back(row["name"]);
    }
    EXPECT_EQ(names_in_order, (std::vector<std::string>{"12G4.HOL", "9C??.HOL", "1A2F.HOL", "2B04.HOL",
                                                        "3C15.HOL", "4D26.HOL", "5E37.HOL", "6F48.HOL",
                                                        "7A59.HOL", "8b6a.hol", "NOTES.HOL"}));

    std::vector<std::vector<std::string>> pages = pages_in(review.output);
    ASSERT_EQ(pages.size(), rows.size());
    const std::vector<std::string> figures = {"status",
                                              "hole_list_length",
                                              "directory_length",
                                              "bytes_received",
                                              "bytes_missing",
                                              "percent_complete",
                                              "holes",
                                              "from",
                                              "to",
                                              "title",
                                              "keywords"};
    for (const auto& lines_of_page : pages) {
        page_reading page = read_page(lines_of_page);
        std::string key = page.fields.count("file_number") ? page.fields["file_number"] : "NOTES";
        SCOPED_TRACE("page of " + key);
        ASSERT_EQ(rows.count(key), 1u);
        auto& row = rows[key];
        for (const std::string& figure : figures) {
            EXPECT_EQ(row[figure], page.fields[figure]) << figure;
        }
        // The page shows the time to the minute.
        std::string uploaded = row["uploaded"];
        std::string shown = uploaded.empty() ? ""
                                             : uploaded.substr(5, 2) + "/" + uploaded.substr(8, 2) + " " +
                                                   uploaded.substr(11, 5);
        EXPECT_EQ(shown, page.fields["time"]);
        EXPECT_EQ(row["name_exact"], key == "9C??" ? "no" : "yes");
        // Every file is dated, a name without a number from its entry.
        EXPECT_EQ(row["modified"].size(), 20u);
    }
}

// The json report read by a real parser is the tsv report, key for key.
TEST_F(options, json_report_is_valid_and_says_what_tsv_says) {
    lay_out_varied_station();
    std::string command = std::string(TOMRIX_BINARY) + " -C '" + dir + "' --list --format=json | " +
                          "python3 '" + TOMRIX_JSON_ROWS_SCRIPT + "'";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string from_json;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) from_json.append(buffer, n);
    int status = pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the parser refused it";
    program_result tsv = run_with_arguments(TOMRIX_BINARY, dir, {"--list", "--format=tsv"});
    EXPECT_EQ(from_json, tsv.output);
    std::vector<std::string> lines = lines_of(tsv.output);
    EXPECT_EQ(lines.size(), 12u);
    for (const std::string& line : lines) EXPECT_EQ(split(line, '\t').size(), 16u) << line;
}

// A station with no row to report: the text form says so on standard
// output, tsv gives its header, json an empty array that a parser reads;
// status 0, whether no hole list exists or the age selects none.
TEST_F(options, a_report_without_rows_is_a_report) {
    write("PG.DIR", record(0x1A2F, 2000, "Keplerian elements"));
    write("1A2F.OLH", "stale");
    // The header, from a report with a row.
    write("1A2F.HOL", hole_text);
    std::string header =
        lines_of(run_with_arguments(TOMRIX_BINARY, dir, {"--list", "--format=tsv"}).output).at(0);
    ASSERT_EQ(header.rfind("name\tname_exact\t", 0), 0u);
    remove("1A2F.HOL");
    const std::map<std::string, std::string> empty_reports = {
        {"text", "No partially downloaded files exist.\n"}, {"tsv", header + "\n"}, {"json", "[\n]\n"}};
    for (bool with_new_hole_list : {false, true}) {
        if (with_new_hole_list) write("1A2F.HOL", hole_text);
        for (const auto& [format, empty_report] : empty_reports) {
            std::vector<std::string> arguments = {"--list", "--format=" + format};
            if (with_new_hole_list) arguments.push_back("--older-than=30");
            SCOPED_TRACE(joined(arguments));
            program_result report = run_with_arguments(TOMRIX_BINARY, dir, arguments);
            EXPECT_EQ(report.exit_status, 0);
            EXPECT_EQ(report.errors, "");
            EXPECT_EQ(report.output, empty_report);
        }
    }
    std::string command = std::string(TOMRIX_BINARY) + " -C '" + dir +
                          "' --list --format=json --older-than=30 | python3 '" + TOMRIX_JSON_ROWS_SCRIPT +
                          "'";
    std::string from_json;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[256];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) from_json.append(buffer, n);
    int status = pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the parser refused the empty report";
    EXPECT_EQ(from_json, "");
    EXPECT_TRUE(exists("1A2F.OLH"));
}

// Under any charset of the terminal, text rows stay within 80 columns and
// the pipe gets no control byte.
TEST_F(options, text_report_fits_80_columns) {
    lay_out_varied_station();
    program_result report = run_with_arguments(TOMRIX_BINARY, dir, {"--list"});
    ASSERT_EQ(report.exit_status, 0);
    std::vector<std::string> lines = lines_of(report.output);
    EXPECT_EQ(lines.size(), 12u);
    for (const std::string& line : lines) {
        std::size_t columns = 0;
        for (unsigned char c : line) columns += (c & 0xC0) != 0x80;
        EXPECT_LE(columns, 80u) << line;
    }
    EXPECT_TRUE(is_plain_text(report.output));
    EXPECT_NE(report.output.find("9C??.HOL*"), std::string::npos) << "the inexact name is not marked";
}

// An act file whose hole list is gone is reported after the hole lists, in
// every format; a station with nothing else is no empty report; a folder
// that is no station shows none, and deletes none.
TEST_F(options, lone_act_files_are_reported_after_the_hole_lists) {
    write("1A2F.HOL", hole_text);
    write("1A2F.ACT", "partial");
    write("3C15.ACT", "partial");
    write("ab.hol", hole_text);
    write("AB.ACT", "another case: ab.hol's");
    write("PG.DIR", record(0x1A2F, 2000, "Keps") + record(0x3C15, 100, "Gone"));
    program_result tsv = run_with_arguments(TOMRIX_BINARY, dir, {"--list", "--format=tsv"});
    EXPECT_EQ(tsv.exit_status, 0) << tsv.errors;
    std::vector<std::string> lines = lines_of(tsv.output);
    ASSERT_EQ(lines.size(), 4u) << tsv.output;
    EXPECT_EQ(split(lines[1], '\t').at(0), "ab.hol");  // 0xAB
    EXPECT_EQ(split(lines[2], '\t').at(0), "1A2F.HOL");
    std::vector<std::string> lone = split(lines[3], '\t');
    ASSERT_EQ(lone.size(), 16u);
    EXPECT_EQ(lone[0], "3C15.ACT");
    EXPECT_EQ(lone[2], "");  // no file number: the README's pipeline never takes it
    EXPECT_EQ(lone[3], "act_only");
    EXPECT_EQ(lone[4].size(), 20u) << "not dated";
    EXPECT_EQ(lone[7], "7");
    for (std::size_t i : {5, 6, 8, 9, 10, 11, 12, 13, 14, 15}) EXPECT_EQ(lone[i], "") << i;
    program_result text = run_with_arguments(TOMRIX_BINARY, dir, {"--list"});
    EXPECT_EQ(lines_of(text.output).back(), "3C15.ACT         act only                  -    0m");
    program_result json = run_with_arguments(TOMRIX_BINARY, dir, {"--list", "--format=json"});
    EXPECT_NE(json.output.find(",\n  {\"name\": \"3C15.ACT\", \"name_exact\": true, \"file_number\": null, "
                               "\"status\": \"act_only\", \"modified\": \""),
              std::string::npos)
        << json.output;
    EXPECT_NE(json.output.find("\"bytes_received\": 7, \"bytes_missing\": null"), std::string::npos);
    EXPECT_EQ(json.output.substr(json.output.size() - 4), "}\n]\n");
    // Never selected by age, however old.
    std::filesystem::last_write_time(
        "3C15.ACT", std::filesystem::last_write_time("3C15.ACT") - std::chrono::hours(90 * 24));
    program_result aged =
        run_with_arguments(TOMRIX_BINARY, dir, {"--list", "--older-than=30", "--format=tsv"});
    EXPECT_EQ(lines_of(aged.output).size(), 1u) << aged.output;

    // A station holding only lone act files reports them.
    ASSERT_EQ(unlink("1A2F.HOL"), 0);
    ASSERT_EQ(unlink("ab.hol"), 0);
    program_result alone = run_with_arguments(TOMRIX_BINARY, dir, {"--list", "--format=tsv"});
    EXPECT_EQ(alone.exit_status, 0);
    EXPECT_EQ(alone.errors, "");
    std::vector<std::string> rows = lines_of(alone.output);
    ASSERT_EQ(rows.size(), 4u) << alone.output;
    EXPECT_EQ(split(rows[1], '\t').at(0), "1A2F.ACT");
    EXPECT_EQ(split(rows[2], '\t').at(0), "3C15.ACT");
    EXPECT_EQ(split(rows[3], '\t').at(0), "AB.ACT");

    // Without PG.DIR nothing makes this folder a station: none is shown or
    // deleted, and the run says where it looked.
    ASSERT_EQ(unlink("PG.DIR"), 0);
    program_result none = run_with_arguments(TOMRIX_BINARY, dir, {"--list"});
    EXPECT_EQ(none.exit_status, 1);
    EXPECT_EQ(none.output, "");
    const std::string not_a_station =
        " is not a station: no PG.DIR and no hole list with a file number (-C DIR names one)\n";
    EXPECT_EQ(none.errors.rfind("tomrix: /", 0), 0u) << none.errors;
    EXPECT_NE(none.errors.find(not_a_station), std::string::npos) << none.errors;
    program_result kept = run_with_arguments(TOMRIX_BINARY, dir, {"--delete", "3C15.ACT"});
    EXPECT_EQ(kept.exit_status, 1);
    EXPECT_EQ(kept.output, "");
    EXPECT_EQ(kept.errors, none.errors);
    EXPECT_EQ(names(), (std::set<std::string>{"1A2F.ACT", "3C15.ACT", "AB.ACT"}));
}

struct script_case {
    const char* name;
    std::function<void()> lay_out;
    std::vector<std::string> arguments;
    int status;
    std::map<std::string, std::string> files_after;  // every entry left, with content
    std::string output;
    std::string errors;
};

// Every entry of the current directory with its bytes (through a link);
// "<dir>" and "<fifo>" for those, which are never opened.
std::map<std::string, std::string> entries_now() {
    std::map<std::string, std::string> entries;
    for (const std::string& name : directory_names(".")) {
        struct stat status {};
        stat(name.c_str(), &status);
        entries[name] = S_ISDIR(status.st_mode)    ? "<dir>"
                        : S_ISFIFO(status.st_mode) ? "<fifo>"
                                                   : read_whole_file(name);
    }
    return entries;
}

// The same files change as under D and F on the page, and every failure is
// said in the page's words, after the name it concerns.
TEST_F(options, script_actions_do_what_the_page_does) {
    const std::string h = hole_text;
    char* real = realpath(dir.c_str(), nullptr);
    ASSERT_NE(real, nullptr);
    // The whole path, however long: standard error is no 80-column screen.
    const std::string not_a_station =
        "tomrix: " + std::string(real) +
        " is not a station: no PG.DIR and no hole list with a file number (-C DIR names one)\n";
    std::free(real);
    const std::string parked = "1A2F.HOL.tomrix-" + std::to_string(ended_process_id().value_or(99999));
    // clang-format off
    const script_case cases[] = {
        {"delete, act file in lower case, stale hole list kept",
         [] { plain("1A2F.HOL"); plain("1a2f.act", "data"); plain("2B04.OLH", "stale"); },
         {"--delete", "1A2F"}, 0, {{"2B04.OLH", "stale"}}, "1A2F.HOL: deleted\n", ""},
        {"delete by file name in another case",
         [] { plain("1A2F.HOL"); plain("2B04.HOL"); }, {"--delete", "1a2f.hol"}, 0,
         {{"2B04.HOL", h}}, "1A2F.HOL: deleted\n", ""},
        {"delete a read-only hole list",
         [] { read_only("1A2F.HOL"); plain("1A2F.ACT", "data"); }, {"--delete", "1A2F.HOL"}, 1,
         {{"1A2F.HOL", h}, {"1A2F.ACT", "data"}}, "1A2F.HOL: not deleted\n",
         "tomrix: 1A2F.HOL: Couldn't delete hole file! (read-only)\n"},
        {"delete with a read-only act file",
         [] { plain("1A2F.HOL"); read_only("1A2F.ACT", "data"); }, {"--delete", "1A2F"}, 1,
         {{"1A2F.ACT", "data"}}, "1A2F.HOL: deleted; 1A2F.ACT not deleted (read-only)\n",
         "tomrix: 1A2F.HOL: Couldn't delete .ACT file! (read-only)\n"},
        {"fake out makes an empty dummy", [] { plain("1A2F.HOL"); plain("1A2F.ACT", "data"); },
         {"--fake-out", "1A2F"}, 0, {{"1A2F.DL", ""}}, "1A2F.HOL: faked out\n", ""},
        {"fake out keeps a DL file in another case",
         [] { plain("1A2F.HOL"); plain("1a2f.dl", "done"); }, {"--fake-out", "1A2F"}, 0,
         {{"1a2f.dl", "done"}}, "1A2F.HOL: faked out\n", ""},
        {"fake out where the DL name is a symbolic link",
         [] { plain("1A2F.HOL"); plain("TARGET", "keep"); EXPECT_TRUE(make_symbolic_link("TARGET", "1A2F.DL")); },
         {"--fake-out", "1A2F"}, 1, {{"1A2F.HOL", h}, {"TARGET", "keep"}, {"1A2F.DL", "keep"}},
         "1A2F.HOL: not faked out\n", "tomrix: 1A2F.HOL: Couldn't create fake .DL file! (not a regular file)\n"},
        {"fake out a read-only hole list: the dummy stays",
         [] { read_only("1A2F.HOL"); }, {"--fake-out", "1A2F"}, 1, {{"1A2F.HOL", h}, {"1A2F.DL", ""}},
         "1A2F.HOL: faked out, not all deleted\n", "tomrix: 1A2F.HOL: Couldn't delete hole file! (read-only)\n"},
        {"case twins: the exact base, with its own act file",
         [] { plain("AB.hol"); plain("ab.hol"); plain("AB.act", "upper"); plain("ab.act", "lower"); },
         {"--delete", "AB"}, 0, {{"ab.hol", h}, {"ab.act", "lower"}}, "AB.hol: deleted\n", ""},
        {"case twins: another case names both",
         [] { plain("AB.hol"); plain("ab.hol"); }, {"--fake-out", "Ab"}, 1,
         {{"AB.hol", h}, {"ab.hol", h}}, "Ab: nothing done\n",
         "tomrix: Ab: means more than one hole list (AB.hol, ab.hol); nothing done\n"},
        {"no such hole list, a name without a number, then one done",
         [] { plain("NOTES.HOL"); plain("1A2F.HOL"); plain("FFFF.ACT", "other"); },
         {"--delete", "FFFF", "NOTES", "1A2F"}, 1, {{"NOTES.HOL", h}, {"FFFF.ACT", "other"}},
         "FFFF: nothing done\nNOTES.HOL: nothing done\n1A2F.HOL: deleted\n",
         "tomrix: FFFF: no such hole list; nothing done\n"
         "tomrix: NOTES.HOL: What's this?  A non-numeric filename (NOTES)?  Ignored.\n"},
        // Each file once, at its first naming, whatever the spelling.
        {"the same file named twice", [] { plain("1A2F.HOL"); }, {"--delete", "1A2F", "1A2F.HOL"}, 0,
         {}, "1A2F.HOL: deleted\n", ""},
        {"named in three spellings, among others", [] { plain("1A2F.HOL"); plain("2B04.HOL"); },
         {"--fake-out", "1a2f.hol", "2B04", "1A2F", "FFFF", "1A2F.HOL"}, 1,
         {{"1A2F.DL", ""}, {"2B04.DL", ""}},
         "1A2F.HOL: faked out\n2B04.HOL: faked out\nFFFF: nothing done\n",
         "tomrix: FFFF: no such hole list; nothing done\n"},
        {"named twice in a dry run", [] { plain("1A2F.HOL"); }, {"--delete", "-n", "1A2F.HOL", "1a2f"}, 0,
         {{"1A2F.HOL", h}}, "1A2F.HOL: would delete\n", ""},
        {"names that could drive a terminal are shown safely",
         [] { plain("1\x1b[2J.HOL"); }, {"--delete", "1\x1b[2J", "\x1b]0;x\a"}, 1, {},
         "1?[2J.HOL: deleted\n?]0;x?: nothing done\n", "tomrix: ?]0;x?: no such hole list; nothing done\n"},
        {"a name that is an option, after --", [] { plain("-1.HOL"); }, {"--delete", "--", "-1"}, 0,
         {}, "-1.HOL: deleted\n", ""},
        {"a directory and a FIFO named as hole lists, in a station",
         [] { mkdir("1A2F.HOL", 0755); mkfifo("2B04.HOL", 0644); plain("PG.DIR", ""); },
         {"--delete", "1A2F", "2b04.hol"}, 1, {{"1A2F.HOL", "<dir>"}, {"2B04.HOL", "<fifo>"}, {"PG.DIR", ""}},
         "1A2F: nothing done\n2b04.hol: nothing done\n",
         "tomrix: 1A2F: not a regular file; nothing done\ntomrix: 2b04.hol: not a regular file; nothing done\n"},
        {"a dry run says what would be done",
         [] { plain("1A2F.HOL"); plain("1A2F.ACT", "data"); read_only("2B04.HOL"); plain("3C15.HOL");
              mkdir("3C15.DL", 0755); },
         {"--fake-out", "-n", "1A2F", "2B04", "3C15"}, 1,
         {{"1A2F.HOL", h}, {"1A2F.ACT", "data"}, {"2B04.HOL", h}, {"3C15.HOL", h}, {"3C15.DL", "<dir>"}},
         "1A2F.HOL: would fake out\n2B04.HOL: would fake out, not all deleted\n3C15.HOL: would not fake out\n",
         "tomrix: 2B04.HOL: Couldn't delete hole file! (read-only)\n"
         "tomrix: 3C15.HOL: Couldn't create fake .DL file! (not a regular file)\n"},
        {"a lone act file named: deleted, its hole list already gone",
         [] { plain("PG.DIR", ""); plain("3C15.ACT", "partial"); plain("4d26.act", "partial"); },
         {"--delete", "3C15.ACT", "4D26.ACT"}, 0, {{"PG.DIR", ""}},
         "3C15.ACT: deleted (its hole list was already gone)\n4d26.act: deleted (its hole list was already gone)\n",
         ""},
        {"a lone act file named twice: once",
         [] { plain("PG.DIR", ""); plain("3C15.ACT", "partial"); },
         {"--delete", "3C15.ACT", "3c15.act"}, 0, {{"PG.DIR", ""}},
         "3C15.ACT: deleted (its hole list was already gone)\n", ""},
        {"a lone act file: a dry run predicts it, a base names none",
         [] { plain("PG.DIR", ""); plain("3C15.ACT", "partial"); read_only("4D26.ACT", "partial"); },
         {"--delete", "-n", "3C15.ACT", "4D26.ACT", "3C15"}, 1,
         {{"PG.DIR", ""}, {"3C15.ACT", "partial"}, {"4D26.ACT", "partial"}},
         "3C15.ACT: would delete (its hole list was already gone)\n4D26.ACT: would not delete\n"
         "3C15: nothing done\n",
         "tomrix: 4D26.ACT: Couldn't delete .ACT file! (read-only)\ntomrix: 3C15: no such hole list; nothing done\n"},
        {"a name spelled as a directory or FIFO is that entry, not a lone act file in another case",
         [] {
             plain("PG.DIR", ""); plain("3C15.ACT", "partial"); mkdir("3c15.act", 0755);
             plain("4D26.ACT", "partial"); mkfifo("4d26.act", 0644);
         },
         {"--delete", "3c15.act", "4d26.act"}, 1,
         {{"PG.DIR", ""}, {"3C15.ACT", "partial"}, {"3c15.act", "<dir>"}, {"4D26.ACT", "partial"},
          {"4d26.act", "<fifo>"}},
         "3c15.act: nothing done\n4d26.act: nothing done\n",
         "tomrix: 3c15.act: not a regular file; nothing done\ntomrix: 4d26.act: not a regular file; nothing done\n"},
        {"a name spelled as a directory named *.HOL is that entry, not a hole list in another case",
         [] { plain("1A2F.HOL"); plain("1A2F.ACT", "data"); mkdir("1a2f.hol", 0755); },
         {"--delete", "1a2f.hol"}, 1, {{"1A2F.HOL", h}, {"1A2F.ACT", "data"}, {"1a2f.hol", "<dir>"}},
         "1a2f.hol: nothing done\n", "tomrix: 1a2f.hol: not a regular file; nothing done\n"},
        {"a lone act file cannot be faked out",
         [] { plain("PG.DIR", ""); plain("3C15.ACT", "partial"); }, {"--fake-out", "3C15.ACT"}, 1,
         {{"PG.DIR", ""}, {"3C15.ACT", "partial"}}, "3C15.ACT: nothing done (no hole list)\n",
         "tomrix: 3C15.ACT: its hole list is gone: nothing to fake out; nothing done\n"},
        {"an act file beside a hole list in another case is that hole list's",
         [] { plain("ab.hol"); plain("ab.act", "own"); plain("AB.ACT", "other"); plain("3C.ACT", "a"); plain("3c.ACT", "b"); },
         {"--delete", "AB.ACT", "3C.act"}, 1,
         {{"ab.hol", h}, {"ab.act", "own"}, {"AB.ACT", "other"}, {"3C.ACT", "a"}, {"3c.ACT", "b"}},
         "AB.ACT: nothing done\n3C.act: nothing done\n",
         "tomrix: AB.ACT: no such hole list; nothing done\n"
         "tomrix: 3C.act: means more than one act file (3C.ACT, 3c.ACT); nothing done\n"},
        {"a dry run of deletion", [] { plain("1A2F.HOL"); read_only("2B04.HOL"); },
         {"--delete", "--dry-run", "1A2F", "2B04", "FFFF"}, 1, {{"1A2F.HOL", h}, {"2B04.HOL", h}},
         "1A2F.HOL: would delete\n2B04.HOL: would not delete\nFFFF: nothing done\n",
         "tomrix: 2B04.HOL: Couldn't delete hole file! (read-only)\n"
         "tomrix: FFFF: no such hole list; nothing done\n"},
        // Quiet: no line for a file, whatever came of it; failures said.
        {"quiet, done", [] { plain("1A2F.HOL"); plain("1A2F.ACT", "data"); }, {"--fake-out", "-q", "1A2F"}, 0,
         {{"1A2F.DL", ""}}, "", ""},
        {"quiet, failed and unmatched", [] { read_only("1A2F.HOL"); plain("2B04.HOL"); },
         {"--delete", "--quiet", "1A2F", "FFFF", "2B04"}, 1, {{"1A2F.HOL", h}}, "",
         "tomrix: 1A2F.HOL: Couldn't delete hole file! (read-only)\n"
         "tomrix: FFFF: no such hole list; nothing done\n"},
        {"quiet dry run", [] { plain("1A2F.HOL"); }, {"--fake-out", "-nq", "1A2F"}, 0, {{"1A2F.HOL", h}}, "", ""},
        // A folder that is no station: said, and nothing touched or put back.
        {"no station: a hole list without a file number", [] { plain("NOTES.HOL"); plain("6F48.OLH", "stale"); },
         {"--delete", "NOTES"}, 1, {{"NOTES.HOL", h}, {"6F48.OLH", "stale"}}, "", not_a_station},
        {"no station: only a parked hole list, left parked", [=] { plain(parked); },
         {"--fake-out", "1A2F"}, 1, {{parked, h}}, "", not_a_station},
        {"no station: a dry run", [] {}, {"--delete", "-n", "1A2F"}, 1, {}, "", not_a_station},
        {"no station: by age, quiet", [] { mkdir("1A2F.HOL", 0755); }, {"--fake-out", "-q", "--older-than=0"}, 1,
         {{"1A2F.HOL", "<dir>"}}, "", not_a_station},
        {"no station: the report", [] { plain("NOTES.HOL"); }, {"--list", "--format=json"}, 1, {{"NOTES.HOL", h}},
         "", not_a_station},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clear_station();
        c.lay_out();
        program_result result = run_with_arguments(TOMRIX_BINARY, dir, c.arguments);
        EXPECT_EQ(result.exit_status, c.status);
        EXPECT_EQ(result.output, c.output);
        EXPECT_EQ(result.errors, c.errors);
        EXPECT_EQ(entries_now(), c.files_after);
    }
}

// A closed standard descriptor is held on /dev/null in these modes too:
// the report and the lines of the actions never go into a station file.
// With standard output closed the work is done, and the run fails: what it
// wrote went nowhere.
TEST_F(options, closed_standard_descriptors_in_every_mode) {
    struct closed_case {
        std::vector<int> closed;
        std::vector<std::string> arguments;
        std::map<std::string, std::string> files_after;
    };
    const std::string pg_dir = record(1, 2000, "Keps");
    // clang-format off
    const closed_case cases[] = {
        {{1}, {"--list"}, {{"1.HOL", hole_text}, {"1.ACT", "data"}, {"PG.DIR", pg_dir}}},
        {{1, 2}, {"--list", "--format=json"}, {{"1.HOL", hole_text}, {"1.ACT", "data"}, {"PG.DIR", pg_dir}}},
        {{1, 2}, {"--fake-out", "1"}, {{"1.DL", ""}, {"PG.DIR", pg_dir}}},
        {{0, 1}, {"--delete", "1"}, {{"PG.DIR", pg_dir}}},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(joined(c.arguments));
        clear_station();
        plain("1.HOL");
        plain("1.ACT", "data");
        plain("PG.DIR", pg_dir);
        program_result result =
            run_with_keys(TOMRIX_BINARY, dir, "", {.closed = c.closed, .arguments = c.arguments});
        EXPECT_EQ(result.exit_status, 1) << "the output that went nowhere was not said";
        std::map<std::string, std::string> after;
        for (const std::string& name : names()) after[name] = read(name);
        EXPECT_EQ(after, c.files_after);
    }
}

// Standard output closed from the start: the modes that write there do
// their work and say that it went nowhere; the review, which could show
// nothing, refuses before it touches anything (the stale 9.OLH stays),
// with its keys from a pipe or from a terminal.
TEST_F(options, closed_standard_output_is_said) {
    struct closed_output_case {
        std::vector<std::string> arguments;
        std::string errors;
        std::set<std::string> files_after;
        bool keys_on_terminal = false;
    };
    const std::string write_error = "tomrix: write error: standard output is closed\n";
    const std::string no_screen = "tomrix: standard output is closed: no screen to show the pages on\n";
    const std::set<std::string> untouched{"1.HOL", "1.ACT", "9.OLH"};
    auto lay_out = [&] {
        clear_station();
        plain("1.HOL");
        plain("1.ACT", "data");
        plain("9.OLH", "stale");
    };
    // clang-format off
    const closed_output_case cases[] = {
        {{"--help"}, write_error, untouched},
        {{"--version"}, write_error, untouched},
        {{"--list"}, "tomrix: Can't open PG.DIR.\n" + write_error, untouched},
        {{"--delete", "1"}, write_error, {"9.OLH"}},
        {{"--fake-out", "-n", "1"}, write_error, untouched},
        {{}, no_screen, untouched},
        {{}, no_screen, untouched, true},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(joined(c.arguments) + (c.keys_on_terminal ? " (keys on a terminal)" : ""));
        lay_out();
        int master = -1, keyboard = -1;
        if (c.keys_on_terminal) {
            ASSERT_EQ(openpty(&master, &keyboard, nullptr, nullptr, nullptr), 0);
        }
        program_result result = run_with_keys(TOMRIX_BINARY, dir, "d",
                                              {.closed = {1},
                                               .keys_from = c.keys_on_terminal ? ttyname(keyboard) : "",
                                               .arguments = c.arguments});
        if (c.keys_on_terminal) {
            close(keyboard);
            close(master);
        }
        EXPECT_EQ(result.exit_status, 1);
        EXPECT_EQ(result.errors, c.errors);
        EXPECT_EQ(names(), c.files_after);
    }
    // A mode that fails anyway says so too, after its own failure.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--delete", "NOSUCH"}, {"--fake-out", "NOSUCH"}}) {
        SCOPED_TRACE(joined(arguments));
        lay_out();
        program_result result =
            run_with_keys(TOMRIX_BINARY, dir, "", {.closed = {1}, .arguments = arguments});
        EXPECT_EQ(result.exit_status, 1);
        EXPECT_TRUE(result.errors.ends_with(write_error)) << result.errors;
        EXPECT_EQ(names(), untouched);
    }
}

// Standard output that takes no byte (a full disk; /dev/full here): every
// mode that writes there does its work and fails, so that a script never
// takes the lines it did not get for a run that had nothing to say, and
// says why on standard error.
TEST_F(options, output_that_cannot_be_written_fails_the_run) {
    struct full_output_case {
        std::vector<std::string> arguments;
        std::set<std::string> files_after;
    };
    const std::set<std::string> untouched{"1.HOL", "1.ACT"};
    // clang-format off
    const full_output_case cases[] = {
        {{"--help"}, untouched},
        {{"--list"}, untouched},
        {{"--list", "--format=json"}, untouched},
        {{"--delete", "1"}, {}},
        {{"--fake-out", "1"}, {"1.DL"}},
        {{"--fake-out", "-n", "1"}, untouched},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(joined(c.arguments));
        clear_station();
        plain("1.HOL");
        plain("1.ACT", "data");
        program_result result =
            run_with_keys(TOMRIX_BINARY, dir, "", {.output_to = "/dev/full", .arguments = c.arguments});
        EXPECT_EQ(result.exit_status, 1);
        // The last line: a run without PG.DIR says so first.
        EXPECT_TRUE(result.errors.ends_with("tomrix: write error: No space left on device\n"))
            << result.errors;
        EXPECT_EQ(names(), c.files_after);
    }
}

// What the operator typed is shown in the locale's charset: in a UTF-8
// locale as typed, never through code page 437.
TEST_F(options, typed_names_show_as_typed_in_a_utf8_locale) {
    const std::string typed = "\uff13\uff10";  // full-width "30"
    plain("1.HOL");                            // a station, so that only the name is said
    setenv("LC_ALL", "C.UTF-8", 1);
    program_result directory = run_with_arguments(TOMRIX_BINARY, dir, {"-C", typed, "--list"});
    program_result name = run_with_arguments(TOMRIX_BINARY, dir, {"--delete", "--", typed + "\u0085"});
    // A folder of that name that is no station: its path as the operator
    // would type it too.
    ASSERT_EQ(mkdir(typed.c_str(), 0755), 0);
    program_result elsewhere = run_with_arguments(TOMRIX_BINARY, dir, {"-C", typed, "--delete", "1"});
    unsetenv("LC_ALL");
    char* real = realpath(dir.c_str(), nullptr);
    ASSERT_NE(real, nullptr);
    const std::string here = real;
    std::free(real);
    EXPECT_EQ(elsewhere.exit_status, 1);
    EXPECT_EQ(elsewhere.errors,
              "tomrix: " + here + "/" + typed +
                  " is not a station: no PG.DIR and no hole list with a file number (-C DIR "
                  "names one)\n");
    EXPECT_EQ(directory.exit_status, 1);
    EXPECT_EQ(directory.errors,
              "tomrix: cannot enter directory '" + typed + "': No such file or directory\n");
    EXPECT_EQ(name.exit_status, 1);
    EXPECT_EQ(name.errors, "tomrix: " + typed + "?: no such hole list; nothing done\n");
    EXPECT_EQ(name.output, typed + "?: nothing done\n");
}

// The README's pipeline, as it stands there (its indented lines from
// "cutoff=" to the one that ends in "--fake-out --").
std::string readme_pipeline() {
    std::string readme = read_whole_file(TOMRIX_README);
    const std::string last = "tomrix --fake-out --\n";
    std::size_t start = readme.find("    cutoff=");
    std::size_t end = readme.find(last, start);
    if (start == std::string::npos || end == std::string::npos) return "";
    std::string pipeline;
    for (const std::string& line : split(readme.substr(start, end + last.size() - start), '\n')) {
        pipeline += line.substr(std::min<std::size_t>(4, line.size())) + "\n";
    }
    return pipeline;
}

// Runs `command` in a shell with this build's tomrix first on PATH: its
// standard output, and whether it exited with status 0.
std::pair<std::string, bool> run_with_tomrix_on_path(const std::string& command) {
    std::string binary_dir = std::string(TOMRIX_BINARY).substr(0, std::string(TOMRIX_BINARY).rfind('/'));
    FILE* pipe = popen(("PATH='" + binary_dir + "':\"$PATH\" && " + command).c_str(), "r");
    if (pipe == nullptr) return {"", false};
    char buffer[4096];
    std::string output;
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    int status = pclose(pipe);
    return {output, WIFEXITED(status) && WEXITSTATUS(status) == 0};
}

// The README's cron command, with the station's path in it.
std::string readme_cron_command(const std::string& station) {
    std::string readme = read_whole_file(TOMRIX_README);
    const std::string path = "/path/to/station";
    std::size_t start = readme.find("    tomrix -C " + path + " ");
    if (start == std::string::npos) return "";
    std::string command = readme.substr(start + 4, readme.find('\n', start) - start - 4);
    return command.replace(command.find(path), path.size(), "'" + station + "'");
}

// Hole lists of every age, a name that begins with "-", and a hidden
// directory that such a name read as an option would enter.
void lay_out_aged_station() {
    auto make = [&](const std::string& name, int days_old) {
        write_whole_file(name, hole_text);
        timespec times[2];
        times[0].tv_sec = times[1].tv_sec = std::time(nullptr) - days_old * 86400L;
        times[0].tv_nsec = times[1].tv_nsec = 0;
        ASSERT_EQ(utimensat(AT_FDCWD, name.c_str(), times, 0), 0);
    };
    make("1A2F.HOL", 40);
    write_whole_file("1A2F.ACT", "partial");
    make("2B04.HOL", 31);
    make("3C15.HOL", 2);
    make("NOTES.HOL", 90);
    make("4D\t26.HOL", 90);
    make("-C.HOL", 60);
    make("9E8D.ACT", 90);  // its hole list gone: never selected by age
    ASSERT_EQ(mkdir(".HOL", 0755), 0);
    make(".HOL/5E37.HOL", 90);
    write_whole_file("PG.DIR", "");
}

const std::set<std::string> month_faked_out = {"1A2F.DL",    "2B04.DL", "-C.DL",  "3C15.HOL", "NOTES.HOL",
                                               "4D\t26.HOL", ".HOL",    "PG.DIR", "9E8D.ACT"};

// The cron command the README gives: one command that fakes out what has
// been partial for a month and touches nothing else.
TEST_F(options, cron_command_fakes_out_what_is_a_month_old) {
    lay_out_aged_station();
    std::string command = readme_cron_command(dir);
    ASSERT_NE(command.find("--older-than="), std::string::npos) << "no cron command in the README";
    auto [output, succeeded] = run_with_tomrix_on_path("cd / && " + command);
    EXPECT_TRUE(succeeded);
    // It acts on names as spelled on disk, so a name the report cannot show
    // exactly (which the pipeline below must leave out) is selected too.
    EXPECT_EQ(output, "4D?26.HOL: faked out\n1A2F.HOL: faked out\n2B04.HOL: faked out\n-C.HOL: faked out\n");
    std::set<std::string> faked_out = month_faked_out;
    faked_out.erase("4D\t26.HOL");
    faked_out.insert("4D\t26.DL");
    EXPECT_EQ(names(), faked_out);
    EXPECT_EQ(directory_names(".HOL"), std::set<std::string>{"5E37.HOL"});
}

// The pipeline the README gives as an example of the tsv: the same
// selection, safe for a name that begins with "-".
TEST_F(options, example_pipeline_fakes_out_what_is_a_month_old) {
    lay_out_aged_station();
    std::string pipeline = readme_pipeline();
    ASSERT_NE(pipeline.find("xargs -r"), std::string::npos) << "no pipeline in the README";
    auto [output, succeeded] = run_with_tomrix_on_path("cd '" + dir + "' && " + pipeline);
    EXPECT_TRUE(succeeded);
    EXPECT_EQ(output, "1A2F.HOL: faked out\n2B04.HOL: faked out\n-C.HOL: faked out\n");
    EXPECT_EQ(names(), month_faked_out);
    EXPECT_EQ(directory_names(".HOL"), std::set<std::string>{"5E37.HOL"});
}

// On a terminal, the modes that do not review take nothing of it: its
// modes stay, no control sequence is sent, and a small one is no reason
// to refuse.
TEST_F(options, other_modes_leave_the_terminal_alone) {
    write("1A2F.HOL", hole_text);
    // clang-format off
    const std::vector<std::string> command_lines[] = {
        {"--list"}, {"--list", "--format=json"}, {"--help"}, {"--version"}, {"--bogus"},
        {"--fake-out", "1A2F"},
    };
    // clang-format on
    for (const auto& arguments : command_lines) {
        SCOPED_TRACE(joined(arguments));
        session_options small;
        small.rows = 10;
        small.columns = 40;
        small.arguments = arguments;
        terminal_session session(TOMRIX_BINARY, dir, small);
        int status = session.wait_for_exit();
        EXPECT_EQ(exit_status(status), arguments[0] == "--bogus" ? 2 : 0);
        EXPECT_TRUE(same_modes(session.current_modes(), session.modes_before));
        EXPECT_EQ(session.raw_output.find('\x1b'), std::string::npos);
        EXPECT_TRUE(session.events.titles.empty());
        EXPECT_EQ(session.events.mode_changes, 0);
    }
    EXPECT_EQ(names(), (std::set<std::string>{"1A2F.DL"}));
}

}  // namespace
