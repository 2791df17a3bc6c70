// The report's rows in their three formats, from facts made by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "core/derived_names.h"
#include "core/pg_dir.h"
#include "core/report_rows.h"
#include "station_writer.h"

namespace {

// A row as fetch_page_facts makes it: a name without a file number gets
// nothing fetched.
report_row row_of(const std::string& name, std::optional<hole_list_summary> holes,
                  std::optional<directory_record> record, std::optional<std::int64_t> modified) {
    report_row row{name, {}};
    row.facts.names = derive_hole_file_names(name);
    if (!row.facts.names.file_number) return row;
    row.facts.record = record;
    row.facts.holes = holes;
    row.facts.modified = modified;
    return row;
}

std::size_t columns_of(const std::string& line) {
    return static_cast<std::size_t>(std::count_if(
        line.begin(), line.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::vector<std::string> fields_of(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1) {
        fields.push_back(line.substr(start, tab - start));
    }
    fields.push_back(line.substr(start));
    return fields;
}

const hole_list_summary header_2000{1, 2000, 1, 100, 100, 100};
const hole_list_summary no_header{0, 0, 2, 400, 100, 500};

TEST(format_age, one_short_word) {
    const std::pair<std::int64_t, const char*> cases[] = {
        {-500, "0m"},    {0, "0m"},      {59, "0m"},
        {60, "1m"},      {3599, "59m"},  {3600, "1h"},
        {172799, "47h"}, {172800, "2d"}, {86400 * 400, "400d"},
    };
    for (const auto& [seconds, shown] : cases) EXPECT_EQ(format_age(seconds), shown) << seconds;
}

TEST(json_string, quotes_and_escapes_by_the_json_rules) {
    EXPECT_EQ(json_string("Keps"), "\"Keps\"");
    EXPECT_EQ(json_string("a\"b\\c"), "\"a\\\"b\\\\c\"");
    EXPECT_EQ(json_string(std::string("\x01\x1f\n", 3)), "\"\\u0001\\u001f\\u000a\"");
    EXPECT_EQ(json_string("\u2502/"), "\"\u2502/\"");
}

// Whatever the figures and text, no text line passes column 80, and the
// name, done and directory length columns keep their places.
TEST(text_report, every_row_fits_80_columns) {
    directory_record long_title =
        make_directory_record(0x1A2F, -2147483647 - 1, std::string(40, '\xb3'), "G4ABC", "ALL", "", 0);
    hole_list_summary extreme{0, 0, -2147483647 - 1, -2147483647 - 1, 0, 0};
    // clang-format off
    const report_row rows[] = {
        row_of("1A2F.HOL", header_2000, long_title, 0),
        row_of("1A2F.HOL", extreme, std::nullopt, 0),
        row_of("1\xb3\xb3\xb3\xb3\xb3\xb3\xb3.HOL", header_2000, long_title, 0),
        row_of("1A2F.HOL", std::nullopt, long_title, std::nullopt),
        row_of("NOTES.HOL", std::nullopt, std::nullopt, -4000000000),
    };
    // clang-format on
    std::string header = format_report_header(report_format::text);
    EXPECT_LE(columns_of(header) - 1, 80u) << header;
    for (const report_row& row : rows) {
        for (text_charset charset : {text_charset::utf8, text_charset::ascii}) {
            std::string line = format_report_row(row, report_format::text, charset, 1000000000);
            ASSERT_FALSE(line.empty());
            EXPECT_EQ(line.back(), '\n');
            EXPECT_LE(columns_of(line) - 1, 80u) << line;
        }
    }
    // The title takes what is left, one column per byte; a word too long
    // for it is cut, and the cut marked.
    std::string bars;
    for (int i = 0; i < 26; ++i) bars += "\u2502";
    EXPECT_EQ(format_report_row(rows[0], report_format::text, text_charset::utf8, 86400 * 3),
              "1A2F.HOL              95%      1 -2147483648    3d " + bars + "...\n");
}

TEST(text_report, says_what_each_row_is) {
    directory_record record = make_directory_record(0x1A2F, 5120, "Keps", "G4ABC", "ALL", "", 0);
    struct text_case {
        const char* name;
        report_row row;
        std::string line;
    };
    // clang-format off
    const text_case cases[] = {
        {"percent of the header's length", row_of("1A2F.HOL", header_2000, record, 7200),
         "1A2F.HOL              95%      1        5120    0m Keps\n"},
        {"bytes received without a length", row_of("1A2F.HOL", no_header, std::nullopt, 0),
         "1A2F.HOL            400 B      2           -    2h\n"},
        {"unreadable, with its entry", row_of("1A2F.HOL", std::nullopt, record, 0),
         "1A2F.HOL       unreadable               5120    2h Keps\n"},
        {"no file number", row_of("NOTES.HOL", std::nullopt, std::nullopt, std::nullopt),
         "NOTES.HOL     non-numeric                  -\n"},
        {"a name not shown exactly", row_of("1\x1b.HOL", header_2000, std::nullopt, 0),
         "1?.HOL*               95%      1           -    2h\n"},
    };
    // clang-format on
    for (const auto& c : cases) {
        EXPECT_EQ(format_report_row(c.row, report_format::text, text_charset::utf8, 7200), c.line) << c.name;
    }
}

// Every fact in its column, empty where the page shows none; untrusted
// text can hold no tab, line end or control byte, and shows in the charset
// given, as on the page.
TEST(tsv_report, every_fact_in_its_column) {
    directory_record record =
        make_directory_record(0x1A2F, 1999, "Keps\tand\nmore\x9b", "G4\x1b[H", "ALL", "KEPS", 1000000000);
    std::vector<std::string> header = fields_of(format_report_header(report_format::tsv));
    ASSERT_EQ(header.size(), 16u);
    header.back().pop_back();  // the line end
    struct tsv_case {
        const char* name;
        report_row row;
        std::vector<std::string> fields;
    };
    // clang-format off
    const tsv_case cases[] = {
        {"header form", row_of("1A2F.HOL", header_2000, record, 0),
         {"1A2F.HOL", "yes", "1A2F", "ok", "1970-01-01T00:00:00Z", "2000", "1999", "", "", "95",
          "1", "2001-09-09T01:46:40Z", "G4?[H", "ALL", "Keps?and?more\u00a2", "KEPS"}},
        {"bytes received", row_of("1a2f.hol", no_header, std::nullopt, std::nullopt),
         {"1a2f.hol", "yes", "1a2f", "ok", "", "", "", "400", "100", "", "2", "", "", "", "", ""}},
        {"directory form", row_of("1A2F.HOL", no_header, record, 0),
         {"1A2F.HOL", "yes", "1A2F", "ok", "1970-01-01T00:00:00Z", "", "1999", "", "", "20", "2",
          "2001-09-09T01:46:40Z", "G4?[H", "ALL", "Keps?and?more\u00a2", "KEPS"}},
        {"unreadable", row_of("1A2F.HOL", std::nullopt, std::nullopt, 0),
         {"1A2F.HOL", "yes", "1A2F", "unreadable", "1970-01-01T00:00:00Z", "", "", "", "", "", "",
          "", "", "", "", ""}},
        {"non-numeric", row_of("N\tO.HOL", std::nullopt, std::nullopt, 0),
         {"N?O.HOL", "no", "", "non_numeric", "", "", "", "", "", "", "", "", "", "", "", ""}},
    };
    // clang-format on
    std::string ascii = format_report_row(cases[0].row, report_format::tsv, text_charset::ascii, 0);
    EXPECT_EQ(fields_of(ascii).at(14), "Keps?and?more?");
    for (const auto& c : cases) {
        std::string line = format_report_row(c.row, report_format::tsv, text_charset::utf8, 0);
        ASSERT_EQ(line.back(), '\n') << c.name;
        line.pop_back();
        EXPECT_EQ(line.find_first_of(std::string("\n\r\x1b\x7f\0", 5)), std::string::npos) << c.name;
        EXPECT_EQ(fields_of(line), c.fields) << c.name;
    }
}

// An act file left without its hole list: its name, act_only, its size as
// the bytes received and its age; no file number, so that a selection by
// that field never takes it; nothing else.
TEST(report_rows, a_lone_act_file_in_every_format) {
    report_row lone{"3C15.ACT", {}};
    lone.lone_act_file = true;
    lone.size = 4096;
    lone.facts.modified = 0;
    EXPECT_EQ(format_report_row(lone, report_format::text, text_charset::utf8, 7200),
              "3C15.ACT         act only                  -    2h\n");
    EXPECT_EQ(format_report_row(lone, report_format::tsv, text_charset::utf8, 7200),
              "3C15.ACT\tyes\t\tact_only\t1970-01-01T00:00:00Z\t\t\t4096\t\t\t\t\t\t\t\t\n");
    EXPECT_EQ(
        format_report_row(lone, report_format::json, text_charset::utf8, 7200),
        "{\"name\": \"3C15.ACT\", \"name_exact\": true, \"file_number\": null, \"status\": \"act_only\", "
        "\"modified\": \"1970-01-01T00:00:00Z\", \"hole_list_length\": null, \"directory_length\": null, "
        "\"bytes_received\": 4096, \"bytes_missing\": null, \"percent_complete\": null, \"holes\": null, "
        "\"uploaded\": null, \"from\": null, \"to\": null, \"title\": null, \"keywords\": null}");
    // Gone since the listing: nothing known of it but its name; sizes past
    // 32 bits as they are.
    report_row gone{"3c\x1b.act", {}};
    gone.lone_act_file = true;
    EXPECT_EQ(format_report_row(gone, report_format::text, text_charset::utf8, 7200),
              "3c?.act*         act only                  -\n");
    EXPECT_EQ(format_report_row(gone, report_format::tsv, text_charset::utf8, 0),
              "3c?.act\tno\t\tact_only\t\t\t\t\t\t\t\t\t\t\t\t\n");
    gone.size = std::int64_t{5} << 32;
    EXPECT_EQ(fields_of(format_report_row(gone, report_format::tsv, text_charset::utf8, 0)).at(7),
              "21474836480");
}

}  // namespace
