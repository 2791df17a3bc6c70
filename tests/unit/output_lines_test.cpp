// The program's plain text: its lines on standard error under its name,
// and what each mode that writes on standard output does when that output
// cannot be written (a full disk, a pipe closed with SIGPIPE ignored). Run
// inside the test process on a memory output that fails on demand.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/exit_status.h"
#include "program/output_lines.h"
#include "program/script_actions.h"
#include "program/station_report.h"
#include "support/memory_station.h"
#include "support/temp_station.h"

namespace {

// Every line on standard error names the program, the last one too when
// it lacks its "\n"; standard output is not written.
TEST(output_lines, each_error_line_names_the_program) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"one\n", "tomrix: one\n"},
        {"one\ntwo\n", "tomrix: one\ntomrix: two\n"},
        {"one\n\nthree", "tomrix: one\ntomrix: \ntomrix: three"},
    };
    for (const auto& [lines, said] : cases) {
        SCOPED_TRACE(lines);
        memory_output output;
        print_error_lines(output, lines);
        EXPECT_EQ(output.errors(), said);
        EXPECT_EQ(output.output(), "");
    }
}

const std::string full_disk = "No space left on device";
const std::string write_error = "tomrix: write error: " + full_disk + "\n";

// Each line that standard output took, up to its first tab (of a report's
// row, the hole list's name).
std::vector<std::string> lines_written(const std::string& output) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < output.size();) {
        std::size_t end = output.find('\n', start);
        if (end == std::string::npos) end = output.size();
        lines.push_back(output.substr(start, std::min(end, output.find('\t', start)) - start));
        start = end + 1;
    }
    return lines;
}

// The hole lists that were opened for reading, in order.
std::vector<std::string> hole_lists_read(const memory_file_system& files) {
    const std::string opening = "open_for_reading ";
    std::vector<std::string> read;
    for (const std::string& call : files.calls()) {
        if (call.starts_with(opening) && call.ends_with(".HOL")) read.push_back(call.substr(opening.size()));
    }
    return read;
}

// Output that cannot be written ends every mode with the reason and status
// 1, whatever the mode's own status: the actions first finish every file
// (a line not written does not stop the work), the report stops at the
// row that could not be written, before the next hole list is read. A
// quiet run writes nothing that could fail.
TEST(output_lines, output_that_cannot_be_written_fails_the_run_with_its_reason) {
    struct write_case {
        const char* name;
        std::function<int(const station_context&)> mode;
        int failing_from;  // standard output's first write that fails, as does every one after it
        int status;
        std::vector<std::string> lines;  // written on standard output
        std::string errors;
        std::vector<std::string> removed;
        std::vector<std::string> created;
        std::vector<std::string> read = {};  // the hole lists read
    };
    auto acting = [](script_action action, std::vector<std::string> names, bool dry_run = false,
                     bool quiet = false) {
        return [=](const station_context& context) {
            return run_script_actions({action, names, std::nullopt, dry_run, quiet}, context);
        };
    };
    auto reporting = [](const station_context& context) {
        return run_report(report_format::tsv, std::nullopt, context);
    };
    const std::vector<std::string> both_removed{"1A.HOL", "1A.ACT", "2B.HOL"};
    const std::vector<std::string> both_faked_out{"1A.DL", "2B.DL"};
    const std::string unmatched = "tomrix: FFFF: no such hole list; nothing done\n";
    // clang-format off
    const write_case cases[] = {
        {"fake out: every file, then the reason", acting(script_action::fake_out, {"1A", "2B"}), 1, 1, {},
         write_error, both_removed, both_faked_out},
        {"fake out: its first line written", acting(script_action::fake_out, {"1A", "2B"}), 2, 1,
         {"1A.HOL: faked out"}, write_error, both_removed, both_faked_out},
        {"delete, a failure among them", acting(script_action::delete_files, {"1A", "FFFF", "2B"}), 1, 1, {},
         unmatched + write_error, both_removed, {}},
        {"a dry run", acting(script_action::delete_files, {"1A"}, true), 1, 1, {}, write_error, {}, {}},
        {"quiet writes nothing that could fail", acting(script_action::fake_out, {"1A", "2B"}, false, true), 1, 0,
         {}, "", both_removed, both_faked_out},
        {"the report", reporting, 1, 1, {}, write_error, {}, {}, {"1A.HOL"}},
        // Its header, then a write per row.
        {"the report: its first row written", reporting, 3, 1, {"name", "1A.HOL"}, write_error, {}, {},
         {"1A.HOL", "2B.HOL"}},
        {"the report written whole", reporting, 5, 0, {"name", "1A.HOL", "2B.HOL", "3C.HOL"}, "", {}, {},
         {"1A.HOL", "2B.HOL", "3C.HOL"}},
    };
    // clang-format on
    for (const write_case& c : cases) {
        SCOPED_TRACE(c.name);
        memory_station station;
        station.files.add_file("1A.HOL", hole_text);
        station.files.add_file("1A.ACT", "partial");
        station.files.add_file("2B.HOL", hole_text);
        station.files.add_file("3C.HOL", hole_text);
        station.files.add_file("PG.DIR", "");
        station.output.fail_output_from(c.failing_from, full_disk);
        EXPECT_EQ(status_after_output(c.mode(station.context), station.output), c.status);
        EXPECT_EQ(lines_written(station.output.output()), c.lines);
        EXPECT_EQ(station.output.errors(), c.errors);
        EXPECT_EQ(station.files.removed(), c.removed);
        EXPECT_EQ(station.files.created(), c.created);
        EXPECT_EQ(hole_lists_read(station.files), c.read);
    }
}

}  // namespace
