// What each mode makes of a station's file system that fails: a listing
// that fails, a deletion or a dummy file refused, an open that runs out of
// descriptors or memory, a read error, the station removed part way. Run
// inside the test process on a memory file system, a memory console and a
// clock that stands still, so that every row runs on every platform.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "program/review_page.h"
#include "program/review_run.h"
#include "program/script_actions.h"
#include "program/station_report.h"
#include "support/memory_station.h"
#include "support/tally_rows.h"
#include "support/temp_station.h"

namespace {

// Parked by a process that has ended: it comes back.
const std::string parked_2b04 = "2B04.HOL.tomrix-77";

struct plain_run {
    int status;
    std::string output;  // standard output
    std::string errors;  // standard error
};

// A station in memory, run in each mode.
struct station_in_memory : memory_station {
    // Runs `mode`: its status, and what the station's plain output took.
    plain_run run_plainly(const std::function<int()>& mode) {
        int status = mode();
        return {status, output.output(), output.errors()};
    }
    plain_run report() {
        return run_plainly([&] { return run_report(report_format::tsv, std::nullopt, context); });
    }
    plain_run script(const script_request& request) {
        return run_plainly([&] { return run_script_actions(request, context); });
    }
    int review(const std::string& keys) {
        screen.reset(keys);
        return run_review(context);
    }
    auto screen_rows() {
        return [this](int screen_row) { return screen.row(screen_row); };
    }
    // Nothing was deleted, created or renamed.
    void expect_untouched() const {
        EXPECT_EQ(files.removed(), std::vector<std::string>{});
        EXPECT_EQ(files.created(), std::vector<std::string>{});
        EXPECT_TRUE(files.renamed().empty());
    }
};

const script_request delete_named{script_action::delete_files, {"1A2F"}, std::nullopt, false, false};
const script_request delete_dry_run{script_action::delete_files, {"1A2F"}, std::nullopt, true, false};
const script_request fake_out_named{script_action::fake_out, {"1A2F"}, std::nullopt, false, false};
const script_request fake_out_dry_run{script_action::fake_out, {"1A2F"}, std::nullopt, true, false};
const script_request fake_out_by_age{script_action::fake_out, {}, 30, false, false};

// The station most rows start from: one hole list with its act file, a
// stale hole list and PG.DIR.
void lay_out_station(memory_file_system& files) {
    files.add_file("1A2F.HOL", hole_text);
    files.add_file("1A2F.ACT", "partial");
    files.add_file("9C15.OLH", "stale");
    files.add_file("PG.DIR", "");
}

// A listing that fails, part way or at once, or that finds the station
// removed, is never an empty station: every mode says why, ends with
// status 1 and touches nothing (not even a stale hole list).
TEST(station_failures, a_failed_listing_fails_every_mode) {
    struct listing_case {
        const char* name;
        std::function<void(memory_file_system&)> fail;
        std::string reason;
    };
    const listing_case cases[] = {
        {"read fails part way",
         [](memory_file_system& f) { f.fail(injected_failure(file_call::list_station)); },
         "Input/output error"},
        {"entered, not listed",
         [](memory_file_system& f) {
             f.fail(injected_failure(file_call::list_station).because("Permission denied"));
         },
         "Permission denied"},
        {"removed", [](memory_file_system& f) { f.remove_station(); }, "it has been removed"},
    };
    const std::pair<const char*, script_request> requests[] = {
        {"delete", delete_named},
        {"delete's dry run", delete_dry_run},
        {"fake out", fake_out_named},
        {"fake out by age", fake_out_by_age},
    };
    for (const listing_case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string said = "Can't read the station directory: " + c.reason;
        {
            station_in_memory station;
            lay_out_station(station.files);
            c.fail(station.files);
            plain_run report = station.report();
            EXPECT_EQ(report.status, 1);
            EXPECT_EQ(report.errors, "tomrix: " + said + "\n");
            EXPECT_EQ(report.output, "");
            station.expect_untouched();
        }
        for (const auto& [request_name, request] : requests) {
            SCOPED_TRACE(request_name);
            station_in_memory station;
            lay_out_station(station.files);
            c.fail(station.files);
            plain_run acted = station.script(request);
            EXPECT_EQ(acted.status, 1);
            EXPECT_EQ(acted.errors, "tomrix: " + said + "\n");
            EXPECT_EQ(acted.output, "");
            station.expect_untouched();
        }
        // The review says it where the message of an empty station would
        // stand, the first line of the window.
        station_in_memory station;
        lay_out_station(station.files);
        c.fail(station.files);
        EXPECT_EQ(station.review("dd"), 1);
        EXPECT_EQ(station.screen.row(4), said);
        EXPECT_EQ(station.screen.row(5), "");
        EXPECT_EQ(station.screen.keys_read(), 0);
        station.expect_untouched();
    }
}

// The listing made again after a parked file came back fails: what came
// back is said, and nothing else is done.
TEST(station_failures, the_listing_after_a_put_back_fails) {
    const std::string said = "Can't read the station directory: Input/output error";
    const std::string put_back = "Put back 2B04.HOL, left by an interrupted run.";
    const std::pair<const char*, script_request> requests[] = {
        {"delete", delete_named},
        {"fake out by age", fake_out_by_age},
    };
    for (const auto& [request_name, request] : requests) {
        SCOPED_TRACE(request_name);
        station_in_memory station;
        lay_out_station(station.files);
        station.files.add_file(parked_2b04, hole_text);
        station.files.fail(injected_failure(file_call::list_station, "", 2));
        plain_run acted = station.script(request);
        EXPECT_EQ(acted.status, 1);
        EXPECT_EQ(acted.errors, "tomrix: " + put_back + "\ntomrix: " + said + "\n");
        EXPECT_EQ(acted.output, "");
        EXPECT_EQ(station.files.renamed(),
                  (std::vector<std::pair<std::string, std::string>>{{parked_2b04, "2B04.HOL"}}));
        EXPECT_EQ(station.files.removed(), std::vector<std::string>{});
    }
    station_in_memory station;
    lay_out_station(station.files);
    station.files.add_file(parked_2b04, hole_text);
    station.files.fail(injected_failure(file_call::list_station, "", 2));
    EXPECT_EQ(station.review("dd"), 1);
    EXPECT_EQ(station.screen.row(4), said);
    EXPECT_EQ(station.screen.row(6), put_back);
    EXPECT_EQ(station.screen.keys_read(), 0);
    EXPECT_EQ(station.files.removed(), std::vector<std::string>{}) << "a stale hole list went";
}

// Each refusal of a deletion or a dummy file, whatever its cause (rights
// the user lacks, a read-only mount, inode flags, a squatted private
// name, a file swapped in), is said in the page's words with its reason,
// and the line on standard output says what was (or would be) done.
TEST(station_failures, each_refusal_is_said_by_a_script) {
    struct refusal_case {
        const char* name;
        std::function<void(memory_file_system&)> refuse;
        script_request request;
        std::string output;
        std::string errors;
        std::vector<std::string> removed = {};
        std::vector<std::string> created = {};
    };
    auto refusing = [](file_failure why) { return [why](memory_file_system& f) { f.refuse_changes(why); }; };
    // The file system refuses to remove the entry (an immutable file, a
    // sticky directory's other user's file), in a run and in a dry run.
    auto removal_refused = [](const char* name) {
        return [name](memory_file_system& f) {
            f.fail(
                injected_failure(file_call::delete_file, name).returning(delete_outcome::permission_denied));
            f.fail(
                injected_failure(file_call::check_delete, name).returning(delete_outcome::permission_denied));
        };
    };
    auto deletion_ends = [](delete_outcome outcome) {
        return [outcome](memory_file_system& f) {
            f.fail(injected_failure(file_call::delete_file, "1A2F.HOL").returning(outcome));
        };
    };
    const std::string hole_list_refused =
        "tomrix: 1A2F.HOL: Couldn't delete hole file! (permission denied)\n";
    const std::string act_refused = "tomrix: 1A2F.HOL: Couldn't delete .ACT file! (permission denied)\n";
    const std::string dummy_refused =
        "tomrix: 1A2F.HOL: Couldn't create fake .DL file! (permission denied)\n";
    // clang-format off
    const refusal_case cases[] = {
        {"delete in a directory not writable", refusing(file_failure::permission_denied), delete_named,
         "1A2F.HOL: not deleted\n", hole_list_refused},
        {"its dry run", refusing(file_failure::permission_denied), delete_dry_run,
         "1A2F.HOL: would not delete\n", hole_list_refused},
        {"fake out there", refusing(file_failure::permission_denied), fake_out_named,
         "1A2F.HOL: not faked out\n", dummy_refused},
        {"its dry run", refusing(file_failure::permission_denied), fake_out_dry_run,
         "1A2F.HOL: would not fake out\n", dummy_refused},
        {"a read-only mount's dry run", refusing(file_failure::read_only_file_system), delete_dry_run,
         "1A2F.HOL: would not delete\n", "tomrix: 1A2F.HOL: Couldn't delete hole file! (read-only file system)\n"},
        {"fake out there", refusing(file_failure::read_only_file_system), fake_out_named,
         "1A2F.HOL: not faked out\n", "tomrix: 1A2F.HOL: Couldn't create fake .DL file! (read-only file system)\n"},
        {"a hole list that may not be removed", removal_refused("1A2F.HOL"), delete_named,
         "1A2F.HOL: not deleted\n", hole_list_refused},
        {"its dry run", removal_refused("1A2F.HOL"), delete_dry_run, "1A2F.HOL: would not delete\n",
         hole_list_refused},
        {"its fake out", removal_refused("1A2F.HOL"), fake_out_named, "1A2F.HOL: faked out, not all deleted\n",
         hole_list_refused, {}, {"1A2F.DL"}},
        {"its fake out's dry run", removal_refused("1A2F.HOL"), fake_out_dry_run,
         "1A2F.HOL: would fake out, not all deleted\n", hole_list_refused},
        {"an act file that may not be removed", removal_refused("1A2F.ACT"), delete_named,
         "1A2F.HOL: deleted; 1A2F.ACT not deleted (permission denied)\n", act_refused, {"1A2F.HOL"}},
        {"its dry run", removal_refused("1A2F.ACT"), delete_dry_run,
         "1A2F.HOL: would delete; 1A2F.ACT would not be deleted (permission denied)\n", act_refused},
        {"its fake out", removal_refused("1A2F.ACT"), fake_out_named, "1A2F.HOL: faked out, not all deleted\n",
         act_refused, {"1A2F.HOL"}, {"1A2F.DL"}},
        {"a squatted private name",
         [](memory_file_system& f) { f.add_directory(private_name("1A2F.HOL", f.process_id())); }, delete_named,
         "1A2F.HOL: not deleted\n",
         "tomrix: 1A2F.HOL: Couldn't delete hole file! (another file holds the private name)\n"},
        {"a file swapped in while it was deleted", deletion_ends(delete_outcome::set_aside), delete_named,
         "1A2F.HOL: not deleted\n",
         "tomrix: 1A2F.HOL: Couldn't delete hole file!\n"
         "tomrix: 1A2F.HOL: Kept as 1A2F.HOL.tomrix-4242: another file took its name.\n"},
        {"put back by another run meanwhile", deletion_ends(delete_outcome::put_back_by_another_run),
         delete_named, "1A2F.HOL: not deleted\n",
         "tomrix: 1A2F.HOL: Couldn't delete hole file!\n"
         "tomrix: 1A2F.HOL: not deleted: another run put it back\n"},
    };
    // clang-format on
    for (const refusal_case& c : cases) {
        SCOPED_TRACE(c.name);
        station_in_memory station;
        lay_out_station(station.files);
        c.refuse(station.files);
        plain_run acted = station.script(c.request);
        EXPECT_EQ(acted.status, 1);
        EXPECT_EQ(acted.output, c.output);
        EXPECT_EQ(acted.errors, c.errors);
        EXPECT_EQ(station.files.removed(), c.removed);
        EXPECT_EQ(station.files.created(), c.created);
    }
}

// A parked file that cannot be put back fails the run that should have
// put it back, and its dry run; nothing else is touched.
TEST(station_failures, a_parked_file_that_cannot_be_put_back_fails_the_run) {
    const script_request old_deleted{script_action::delete_files, {}, 50, false, false};
    const script_request its_dry_run{script_action::delete_files, {}, 50, true, false};
    for (const script_request& request : {old_deleted, its_dry_run}) {
        SCOPED_TRACE(request.dry_run ? "dry run" : "run");
        station_in_memory station;
        lay_out_station(station.files);
        station.files.add_file(parked_2b04, hole_text);
        station.files.refuse_changes(file_failure::permission_denied);
        plain_run acted = station.script(request);
        EXPECT_EQ(acted.status, 1);
        EXPECT_EQ(acted.output, "");
        EXPECT_EQ(acted.errors, "tomrix: " + parked_2b04 +
                                    ": left by an interrupted run; it could not be put back as 2B04.HOL "
                                    "(Permission denied)\n"
                                    "tomrix: no hole list is older than 50 days\n");
        station.expect_untouched();
    }
}

// The station removed while a script acts: the file that shows it gets no
// line, the run ends there with the reason and status 1.
TEST(station_failures, a_station_removed_during_a_script_ends_it) {
    const script_request two{script_action::delete_files, {"1A2F", "2B04"}, std::nullopt, false, false};
    const script_request two_faked_out{script_action::fake_out, {"1A2F", "2B04"}, std::nullopt, false, false};
    for (const script_request& request : {two, two_faked_out}) {
        SCOPED_TRACE(request.action == script_action::fake_out ? "fake out" : "delete");
        station_in_memory station;
        lay_out_station(station.files);
        station.files.add_file("2B04.HOL", hole_text);
        const char* removed_at = request.action == script_action::fake_out ? "2B04.DL" : "2B04.HOL";
        const file_call call =
            request.action == script_action::fake_out ? file_call::make_dummy_file : file_call::delete_file;
        station.files.fail(injected_failure(call, removed_at).removing_station());
        plain_run acted = station.script(request);
        EXPECT_EQ(acted.status, 1);
        EXPECT_EQ(acted.output, request.action == script_action::fake_out ? "1A2F.HOL: faked out\n"
                                                                          : "1A2F.HOL: deleted\n");
        EXPECT_EQ(acted.errors, "tomrix: Can't read the station directory: it has been removed\n");
    }
}

// The report's rows when a hole list or PG.DIR cannot be read: a file
// that cannot be opened or read is that file's own state, a row that says
// so; an open that runs out of descriptors or memory, PG.DIR's read error
// and the station removed part way end the report with the reason and
// status 1, no row claiming a file is unreadable, and the rows before
// them written.
TEST(station_failures, the_report_tells_a_files_state_from_its_own_failure) {
    struct report_case {
        const char* name;
        std::function<void(memory_file_system&)> fail;
        int status;
        std::vector<std::string> rows;  // the names whose rows were written
        std::string errors;
        bool unreadable = false;  // 1A2F.HOL's row says so
    };
    auto failing = [](injected_failure failure) {
        return [failure](memory_file_system& f) { f.fail(failure); };
    };
    const std::string ran_out = ": can't open it: the program ran out of file descriptors or memory\n";
    const std::string removed = "tomrix: Can't read the station directory: it has been removed\n";
    // clang-format off
    const report_case cases[] = {
        {"every file read", [](memory_file_system&) {}, 0, {"1A2F.HOL", "2B04.HOL", "6F48.ACT"}, ""},
        {"a hole list the user may not read", failing(injected_failure(file_call::open_for_reading, "1A2F.HOL")),
         0, {"1A2F.HOL", "2B04.HOL", "6F48.ACT"}, "", true},
        {"a hole list whose read fails", failing(injected_failure(file_call::read_next, "1A2F.HOL")),
         0, {"1A2F.HOL", "2B04.HOL", "6F48.ACT"}, "", true},
        {"no descriptor or memory for the first hole list",
         failing(injected_failure(file_call::open_for_reading, "1A2F.HOL").returning(open_failure::out_of_resources)),
         1, {}, "tomrix: 1A2F.HOL" + ran_out},
        {"none for the second",
         failing(injected_failure(file_call::open_for_reading, "2B04.HOL").returning(open_failure::out_of_resources)),
         1, {"1A2F.HOL"}, "tomrix: 2B04.HOL" + ran_out},
        // The listing's descriptor is closed again; PG.DIR's stays open.
        {"one descriptor: PG.DIR's", [](memory_file_system& f) { f.set_open_limit(1); },
         1, {}, "tomrix: 1A2F.HOL" + ran_out},
        {"two: every row is read", [](memory_file_system& f) { f.set_open_limit(2); },
         0, {"1A2F.HOL", "2B04.HOL", "6F48.ACT"}, ""},
        {"PG.DIR's read error", failing(injected_failure(file_call::read_at, "PG.DIR")),
         1, {}, "tomrix: Error reading PG.DIR.\n"},
        {"removed under the second hole list",
         failing(injected_failure(file_call::open_for_reading, "2B04.HOL").removing_station()),
         1, {"1A2F.HOL"}, removed},
        {"removed under the lone act file",
         failing(injected_failure(file_call::status_of, "6F48.ACT").removing_station()),
         1, {"1A2F.HOL", "2B04.HOL"}, removed},
    };
    // clang-format on
    for (const report_case& c : cases) {
        SCOPED_TRACE(c.name);
        station_in_memory station;
        lay_out_station(station.files);
        station.files.add_file("2B04.HOL", hole_text);
        station.files.add_file("6F48.ACT", "left");  // its hole list is gone
        c.fail(station.files);
        plain_run report = station.report();
        EXPECT_EQ(report.status, c.status);
        EXPECT_EQ(report.errors, c.errors);
        std::vector<std::string> rows;
        for (const char* name : {"1A2F.HOL", "2B04.HOL", "6F48.ACT"}) {
            std::string row_start(1, '\n');
            row_start += name;
            row_start += '\t';
            if (report.output.find(row_start) != std::string::npos) rows.push_back(name);
        }
        EXPECT_EQ(rows, c.rows) << report.output;
        EXPECT_EQ(report.output.find("\tunreadable\t") != std::string::npos, c.unreadable) << report.output;
        EXPECT_EQ(station.files.open_files(), 0u);
        station.expect_untouched();
    }
}

// A D or F refused on the page says why under the prompt and waits for a
// key; the page's outcome is the failed one (F still counts when only the
// deletion after its dummy failed).
TEST(station_failures, each_refusal_is_said_on_the_page) {
    struct page_case {
        const char* name;
        std::function<void(memory_file_system&)> refuse;
        std::string keys;
        page_outcome outcome;
        std::map<int, std::string> rows;  // screen row -> text
        std::vector<std::string> removed = {};
        std::vector<std::string> created = {};
    };
    auto deletion_ends = [](const char* name, delete_outcome outcome) {
        return [name, outcome](memory_file_system& f) {
            f.fail(injected_failure(file_call::delete_file, name).returning(outcome));
        };
    };
    const std::string any_key = "Hit any key to continue ...";
    // clang-format off
    const page_case cases[] = {
        {"D in a directory not writable",
         [](memory_file_system& f) { f.refuse_changes(file_failure::permission_denied); }, "dz",
         page_outcome::delete_failed, {{23, "Couldn't delete hole file! (permission denied)"}, {24, any_key}}},
        {"D on an immutable hole list", deletion_ends("1A2F.HOL", delete_outcome::permission_denied), "dz",
         page_outcome::delete_failed, {{23, "Couldn't delete hole file! (permission denied)"}, {24, any_key}}},
        {"D on an append-only act file", deletion_ends("1A2F.ACT", delete_outcome::permission_denied), "dz",
         page_outcome::delete_failed, {{23, "Couldn't delete .ACT file! (permission denied)"}, {24, any_key}},
         {"1A2F.HOL"}},
        {"D with its private name squatted",
         [](memory_file_system& f) { f.add_directory(private_name("1A2F.HOL", f.process_id())); }, "dz",
         page_outcome::delete_failed,
         {{23, "Couldn't delete hole file! (another file holds the private name)"}, {24, any_key}}},
        {"D with a file swapped in", deletion_ends("1A2F.HOL", delete_outcome::set_aside), "dz",
         page_outcome::delete_failed,
         {{23, "Couldn't delete hole file!"}, {24, "Kept as 1A2F.HOL.tomrix-4242: another file took its name."},
          {25, any_key}}},
        {"F on a read-only mount",
         [](memory_file_system& f) { f.refuse_changes(file_failure::read_only_file_system); }, "fz",
         page_outcome::fake_out_failed, {{23, "Couldn't create fake .DL file! (read-only file system)"}}},
        {"F whose deletion is refused", deletion_ends("1A2F.HOL", delete_outcome::permission_denied), "fz",
         page_outcome::faked_out, {{23, "Couldn't delete hole file! (permission denied)"}}, {}, {"1A2F.DL"}},
    };
    // clang-format on
    for (const page_case& c : cases) {
        SCOPED_TRACE(c.name);
        station_in_memory station;
        lay_out_station(station.files);
        c.refuse(station.files);
        station_listing listing = station.files.list_station();
        directory_index index;
        station.screen.reset(c.keys);
        page_result result = review_hole_file(listing.hole_lists.at(0), listing, index, "", station.context);
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_TRUE(result.failed);
        EXPECT_EQ(station.screen.keys_read(), 2);
        for (const auto& [row, text] : c.rows) EXPECT_EQ(station.screen.row(row), text) << "row " << row;
        EXPECT_EQ(station.files.removed(), c.removed);
        EXPECT_EQ(station.files.created(), c.created);
    }
}

// A walk that cannot go on (no descriptor or memory left for a hole list,
// or the station removed while a page is shown) ends with the tally so
// far, the reason below it, and status 1; a D or F that failed for the
// removal gets no message and key, and counts as failed.
TEST(station_failures, a_walk_that_cannot_go_on_ends_with_the_reason) {
    struct walk_case {
        const char* name;
        std::function<void(station_in_memory&)> fail;
        std::string keys;  // a key past the ones the walk takes shows a wait that should not be
        int keys_read;
        int continued;
        std::string failed_row;
        std::string reason;
    };
    const std::string failed = "         Failed:      1 (D or F could not finish)";
    const std::string removed = "Can't read the station directory: it has been removed";
    auto removed_at_second_key = [](station_in_memory& s) {
        s.screen.before_key(1, [&s] { s.files.remove_station(); });
    };
    // clang-format off
    const walk_case cases[] = {
        // The listing's descriptor is closed again; PG.DIR's stays open.
        {"no descriptor left for any hole list", [](station_in_memory& s) { s.files.set_open_limit(1); },
         "xxx", 0, 0, "", "1A2F.HOL: can't open it: the program ran out of file descriptors or memory"},
        {"no descriptor or memory for the second hole list",
         [](station_in_memory& s) {
             s.files.fail(injected_failure(file_call::open_for_reading, "2B04.HOL")
                              .returning(open_failure::out_of_resources));
         },
         "cxxx", 1, 1, "", "2B04.HOL: can't open it: the program ran out of file descriptors or memory"},
        {"removed between two pages", removed_at_second_key, "ccxxx", 2, 2, "", removed},
        {"removed under a Delete", removed_at_second_key, "cdxxx", 2, 1, failed, removed},
        {"removed under a Fake out", removed_at_second_key, "cfxxx", 2, 1, failed, removed},
    };
    // clang-format on
    for (const walk_case& c : cases) {
        SCOPED_TRACE(c.name);
        station_in_memory station;
        for (const char* name : {"1A2F.HOL", "2B04.HOL", "3C15.HOL"}) station.files.add_file(name, hole_text);
        station.files.add_file("PG.DIR", "");
        station.screen.reset(c.keys);
        c.fail(station);
        EXPECT_EQ(run_review(station.context), 1);
        EXPECT_EQ(station.screen.keys_read(), c.keys_read);
        EXPECT_TRUE(is_summary_row(station.screen.row(17))) << station.screen.row(17);
        expect_tally_row(station.screen_rows(), tally::continued, c.continued);
        EXPECT_EQ(station.screen.row(20), c.failed_row);
        EXPECT_EQ(station.screen.row(22), c.reason);
        EXPECT_EQ(station.screen.row(7), "") << "a page was shown";
    }
}

// PG.DIR that cannot be read ends the review before its first page, once
// the stale hole lists are gone: no key acts.
TEST(station_failures, pg_dir_read_error_ends_the_review) {
    station_in_memory station;
    lay_out_station(station.files);
    station.files.fail(injected_failure(file_call::read_at, "PG.DIR"));
    EXPECT_EQ(station.review("d"), 1);
    EXPECT_EQ(station.screen.keys_read(), 0);
    EXPECT_EQ(station.screen.row(4), "Error reading PG.DIR.");
    EXPECT_EQ(station.screen.row(7), "");
    EXPECT_EQ(station.files.removed(), std::vector<std::string>{"9C15.OLH"});
}

// Every hole list is closed after its page: with room for PG.DIR and one
// hole list open, each of many pages is read.
TEST(station_failures, each_page_closes_its_hole_list) {
    station_in_memory station;
    station.files.add_file("PG.DIR", "");
    constexpr int pages = 40;
    for (int page = 1; page <= pages; ++page)
        station.files.add_file(std::to_string(1000 + page) + ".HOL", hole_text);
    station.files.set_open_limit(2);
    EXPECT_EQ(station.review(std::string(pages, 'c')), 0);
    expect_summary_rows(station.screen_rows(), pages, 0, 0);
    EXPECT_EQ(station.files.open_files(), 0u);
}

}  // namespace
