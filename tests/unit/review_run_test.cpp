// The whole walk, run inside the test process on a station held in memory:
// how it counts the outcomes and ends, what each page says of the last,
// and the tally.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>

#include "program/review_run.h"
#include "support/memory_station.h"
#include "support/tally_rows.h"
#include "support/temp_station.h"

namespace {

// The station, the console and the clock in memory; a table's case starts
// from a fresh one.
class review_in_process : public testing::Test {
  protected:
    std::unique_ptr<memory_station> station = std::make_unique<memory_station>();

    void clear_station() { station = std::make_unique<memory_station>(); }
    void write(const std::string& name, const std::string& bytes) { station->files.add_file(name, bytes); }
    void make_read_only(const std::string& name) {
        station->files.add_read_only_file(name, station->files.find(name)->bytes);
    }
    bool exists(const std::string& name) { return station->files.find(name) != nullptr; }
    std::set<std::string> names() { return station->files.names(); }
    // The screen's rows, for the tally checks.
    auto screen_rows() {
        return [this](int screen_row) { return station->screen.row(screen_row); };
    }
};

// The walk counts what each page returns and stops at Q: the page that was
// quit, and the ones after it, are not counted.
TEST_F(review_in_process, walk_counts_outcomes_and_ends_on_quit) {
    struct walk_case {
        std::string keys;
        int continued;
        int deleted;
        int faked_out;
        int keys_read;
        const char* skipped_row;  // the walk reached XYZ.HOL, or not
    };
    const std::string skipped = "         Skipped:     1 (no file number: XYZ.HOL)";
    // clang-format off
    const walk_case cases[] = {
        {"cdf", 1, 1, 1, 3, skipped.c_str()},
        {"cq", 1, 0, 0, 2, ""},
        {"q", 0, 0, 0, 1, ""},
        {"d", 0, 1, 0, 1, ""},  // then key input ends: as Q
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        clear_station();
        for (const char* name : {"1A2F.HOL", "2B04.HOL", "3C15.HOL"}) write(name, hole_text);
        write("XYZ.HOL", hole_text);  // skipped, counted nowhere
        station->screen.reset(c.keys);
        EXPECT_EQ(run_review(station->context), 0);
        EXPECT_EQ(station->screen.keys_read(), c.keys_read);
        expect_summary_rows(screen_rows(), c.continued, c.deleted, c.faked_out);
        EXPECT_EQ(station->screen.row(20), c.skipped_row);
        EXPECT_EQ(station->screen.cursor_row(), 23);
        EXPECT_EQ(station->screen.cursor_column(), 10);
    }
}

// A console window of its own (on Windows, started from Explorer) that is
// made too small during the walk: only Q acts there, and one Q ends the
// review; the wait after the tally then takes any key, not only Q.
TEST_F(review_in_process, too_small_at_the_end_one_q_then_any_key_ends_the_wait) {
    for (const char* name : {"1A2F.HOL", "2B04.HOL", "3C15.HOL"}) write(name, hole_text);
    station->screen.reset("cdfcqxy");
    station->screen.resize_after(1, {20, 70});
    station->screen.set_closes_at_exit(true);
    EXPECT_EQ(run_review(station->context), 0);
    EXPECT_EQ(station->screen.keys_read(), 6) << "the wait did not end at x";
    expect_summary_rows(screen_rows(), 1, 0, 0);
    EXPECT_EQ(station->screen.row(23), "         Hit any key to continue ...");
    EXPECT_EQ(names(), (std::set<std::string>{"1A2F.HOL", "2B04.HOL", "3C15.HOL"}));
}

// Made 60x15 during the walk, where the tally's rows and the cursor's row
// are past the screen: Q at the size line, or the end of key input, ends
// the run with the tally as plain lines from column 1 below the size line,
// nothing positioned past the station->screen.
TEST_F(review_in_process, too_small_for_the_tally_it_is_written_as_plain_lines) {
    for (const char* keys : {"cq", "c"}) {
        SCOPED_TRACE(keys);
        clear_station();
        for (const char* name : {"1A2F.HOL", "2B04.HOL", "3C15.HOL"}) write(name, hole_text);
        write("XYZ.HOL", hole_text);
        station->screen.reset(keys);
        station->screen.resize_after(1, {15, 60});
        EXPECT_EQ(run_review(station->context), 0);
        EXPECT_EQ(station->screen.row(1), "Please make the terminal at least 80x22 (Q quits).");
        EXPECT_EQ(station->screen.row(2), tally_row_text(tally::continued, 1));
        EXPECT_EQ(station->screen.row(3), tally_row_text(tally::deleted, 0));
        EXPECT_EQ(station->screen.row(4), tally_row_text(tally::faked_out, 0));
        for (int row = 5; row <= 25; ++row) EXPECT_EQ(station->screen.row(row), "") << "row " << row;
        EXPECT_EQ(station->screen.cursor_row(), 5);
        EXPECT_EQ(station->screen.cursor_column(), 1);
    }
}

// Stale hole lists go only where PG.DIR or a hole list shows a station.
TEST_F(review_in_process, no_hole_list_ends_the_walk_with_status_1) {
    for (bool with_pg_dir : {true, false}) {
        SCOPED_TRACE(with_pg_dir ? "with PG.DIR" : "without PG.DIR");
        clear_station();
        write("1A2F.OLH", "stale");
        if (with_pg_dir) write("PG.DIR", "");
        station->screen.reset("");
        EXPECT_EQ(run_review(station->context), 1);
        EXPECT_EQ(station->screen.row(4), "No partially downloaded files exist.");
        // What went at start is said where nothing else is left to say.
        if (with_pg_dir) {
            EXPECT_EQ(station->screen.row(5), "Deleted at start: 1 stale .OLH file.");
        }
        EXPECT_EQ(station->screen.row(5).rfind("No PG.DIR in ", 0) == 0, !with_pg_dir)
            << station->screen.row(5);
        EXPECT_EQ(station->screen.cursor_row(), 6);
        EXPECT_EQ(exists("1A2F.OLH"), !with_pg_dir);
    }
}

// The line at the top of each page says where the walk stands and what
// the page before came to; the pages draw it over each other, so each is
// seen at its own key wait: the console's rows as each key is read.
TEST_F(review_in_process, each_page_says_its_place_and_what_the_last_key_did) {
    write("1A2F.HOL", hole_text);
    write("1A2F.ACT", "partial");
    write("2B04.HOL", hole_text);
    write("3C15.HOL", hole_text);
    write("4D26.HOL", hole_text);
    write("5E37.HOL", hole_text);
    make_read_only("4D26.HOL");
    write("NOTES.HOL", hole_text);
    write("9C15.OLH", "stale");
    write("8B6A.OLH", "stale");
    station->screen.reset("dfcdzc");
    station->screen.watch_row(4);
    EXPECT_EQ(run_review(station->context), 0);
    const std::vector<std::string> seen = {
        "Hole list 1 of 5.  Deleted at start: 2 stale .OLH files.",
        "Hole list 2 of 5.  Last: 1A2F deleted (hole list and act file).",
        "Hole list 3 of 5.  Last: 2B04 faked out (2B04.DL made).",
        "Hole list 4 of 5.",  // after Continue
        "Hole list 4 of 5.",  // the failed Delete's key prompt: the same page
        "Hole list 5 of 5.",  // after the failed Delete; NOTES.HOL gets no page
    };
    EXPECT_EQ(station->screen.watched_rows(), seen);
    EXPECT_EQ(station->screen.row(20), "         Failed:      1 (D or F could not finish)");
    EXPECT_EQ(station->screen.row(21), "         Skipped:     1 (no file number: NOTES.HOL)");
    EXPECT_EQ(station->screen.row(22), "         Purged:      2 stale .OLH files at start");
}

// The next page's line tells what the last D or F did, as the page saw it
// done: an act file that went between the listing and the key is not said
// deleted, one that came meanwhile is (and is gone); the dummy is named as
// the listing spells it.
TEST_F(review_in_process, the_next_page_tells_what_the_last_action_did) {
    struct told_case {
        const char* name;
        const char* listed;  // an act or dummy file when the walk starts, or nullptr
        std::function<void(memory_file_system&)> before_the_key;
        std::string keys;
        std::string told;  // the second page's line
    };
    // clang-format off
    const told_case cases[] = {
        {"D, the act file listed", "1A2F.ACT", [](memory_file_system&) {}, "dc",
         "Hole list 2 of 2.  Last: 1A2F deleted (hole list and act file)."},
        {"D, the act file gone before the key", "1A2F.ACT",
         [](memory_file_system& f) { f.delete_file("1A2F.ACT"); }, "dc",
         "Hole list 2 of 2.  Last: 1A2F deleted (hole list; no act file)."},
        {"D, an act file come before the key", nullptr,
         [](memory_file_system& f) { f.add_file("1A2F.ACT", "new"); }, "dc",
         "Hole list 2 of 2.  Last: 1A2F deleted (hole list and act file)."},
        {"F, the dummy as listed", "1a2f.dl", [](memory_file_system&) {}, "fc",
         "Hole list 2 of 2.  Last: 1A2F faked out (1a2f.dl made)."},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clear_station();
        write("1A2F.HOL", hole_text);
        write("2B04.HOL", hole_text);
        if (c.listed) write(c.listed, "");
        station->screen.reset(c.keys);
        station->screen.before_key(0, [&] { c.before_the_key(station->files); });
        station->screen.watch_row(4);
        EXPECT_EQ(run_review(station->context), 0);
        ASSERT_EQ(station->screen.watched_rows().size(), 2u);
        EXPECT_EQ(station->screen.watched_rows()[1], c.told);
        EXPECT_FALSE(exists("1A2F.ACT"));
    }
}

// A folder is a station by PG.DIR or a hole list with a file number: an
// operator's own TRIP.HOL makes none, and nothing there is deleted. The
// walk still shows the name, and says below the tally how a station is named.
TEST_F(review_in_process, an_unnumbered_hole_list_makes_no_station) {
    write("NOTES.OLH", "notes");
    write("TRIP.HOL", "list");
    station->screen.reset("");
    EXPECT_EQ(run_review(station->context), 0);
    EXPECT_TRUE(exists("NOTES.OLH"));
    EXPECT_EQ(station->screen.row(20), "         Skipped:     1 (no file number: TRIP.HOL)");
    EXPECT_EQ(station->screen.row(22).rfind("No PG.DIR in ", 0), 0u) << station->screen.row(22);
    EXPECT_EQ(station->screen.row(4), "");  // no page line for the name
}

// Only the stale hole lists that may be deleted go at start: a read-only
// one, a directory so named, and names that are hidden or too long stay.
TEST_F(review_in_process, the_purge_deletes_only_what_it_may) {
    write("1A2F.HOL", hole_text);
    write("1A2F.OLH", "stale");
    write("2b04.olh", "stale");
    station->files.add_read_only_file("3C15.OLH", "read-only");
    write(".4D26.OLH", "hidden");
    write("123456789.OLH", "long");
    station->files.add_directory("5E37.OLH");
    station->screen.reset("c");
    EXPECT_EQ(run_review(station->context), 0);
    EXPECT_EQ(station->files.removed(), (std::vector<std::string>{"1A2F.OLH", "2b04.olh"}));
    EXPECT_EQ(station->screen.row(20), "         Purged:      2 stale .OLH files at start");
}

// A station with nothing left to review still says what went at start.
TEST_F(review_in_process, the_no_files_screen_counts_the_stale_files_deleted) {
    write("PG.DIR", "");
    write("0001.OLH", "stale");
    write("0002.olh", "stale");
    station->screen.reset("");
    EXPECT_EQ(run_review(station->context), 1);
    EXPECT_EQ(station->screen.row(4), "No partially downloaded files exist.");
    EXPECT_EQ(station->screen.row(5), "Deleted at start: 2 stale .OLH files.");
    EXPECT_EQ(names(), (std::set<std::string>{"PG.DIR"}));
}

// The rows under the three counts, in each combination, with what follows
// them and where the cursor ends: at 80x25 all in place; at 80x22, whose
// window ends at row 19, rows past it come by line ends, so the window
// scrolls and the cursor (where the shell's prompt goes) is on no row drawn.
TEST_F(review_in_process, the_tally_rows_and_what_follows_them) {
    const std::string put_back = "Put back 2B04.HOL, left by an interrupted run.";
    const std::string failed = "         Failed:      1 (D or F could not finish)";
    const std::string skipped = "         Skipped:     1 (no file number: XYZ.HOL)";
    const std::string purged = "         Purged:      1 stale .OLH file at start";
    struct tally_case {
        const char* name;
        bool refused, unnumbered, stale, parked;
        int screen_rows;
        std::map<int, std::string> rows;  // screen row -> text, the first tally row's included
        int cursor_row, cursor_column;
    };
    const std::string counts = "(the first count)";
    // clang-format off
    const tally_case cases[] = {
        {"counts only", false, false, false, false, 25, {{17, counts}, {20, ""}}, 23, 10},
        {"counts only at 22 rows", false, false, false, false, 22, {{17, counts}, {20, ""}}, 22, 10},
        {"all three", true, true, true, false, 25,
         {{17, counts}, {20, failed}, {21, skipped}, {22, purged}, {23, ""}}, 23, 10},
        {"all three at 22 rows: one line end scrolls", true, true, true, false, 22,
         {{16, counts}, {19, failed}, {20, skipped}, {21, purged}, {22, ""}}, 22, 10},
        {"all three and a parked file", true, true, true, true, 25,
         {{17, counts}, {20, failed}, {21, skipped}, {22, purged}, {23, put_back}}, 24, 1},
        {"all three and a parked file at 22 rows", true, true, true, true, 22,
         {{15, counts}, {18, failed}, {19, skipped}, {20, purged}, {21, put_back}, {22, ""}}, 22, 1},
        {"skipped and a parked file", false, true, false, true, 25,
         {{17, counts}, {20, skipped}, {21, ""}, {22, put_back}}, 23, 10},
        {"skipped and a parked file at 22 rows", false, true, false, true, 22,
         {{16, counts}, {19, skipped}, {21, put_back}, {22, ""}}, 22, 10},
        {"purged alone", false, false, true, false, 25, {{17, counts}, {20, purged}, {21, ""}}, 23, 10},
    };
    // clang-format on
    for (const tally_case& c : cases) {
        SCOPED_TRACE(c.name);
        clear_station();
        write("1A2F.HOL", hole_text);
        if (c.refused) make_read_only("1A2F.HOL");
        if (c.unnumbered) write("XYZ.HOL", hole_text);
        if (c.stale) write("9C15.OLH", "stale");
        if (c.parked) write("2B04.HOL.tomrix-77", hole_text);  // its process has ended
        // A refused Delete, or Continue; the parked file comes back as a
        // page of its own: Continue it.
        station->screen.reset(c.refused ? "dzc" : "cc");
        station->screen.resize_after(0, {c.screen_rows, 80});
        EXPECT_EQ(run_review(station->context), 0);
        for (const auto& [row, text] : c.rows) {
            if (text == counts) {
                EXPECT_TRUE(is_summary_row(station->screen.row(row))) << "row " << row;
            } else {
                EXPECT_EQ(station->screen.row(row), text) << "row " << row;
            }
        }
        EXPECT_EQ(station->screen.cursor_row(), c.cursor_row);
        EXPECT_EQ(station->screen.cursor_column(), c.cursor_column);
    }
}

}  // namespace
