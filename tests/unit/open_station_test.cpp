// The steps that open a station, each on a real station directory through
// the platform's file system: what each step decides, leaves and says.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/review_lines.h"
#include "program/open_station.h"
#include "support/memory_output.h"
#include "support/platform_context.h"
#include "support/temp_station.h"
#include "support/test_platform.h"

namespace {

class open_station_steps : public temp_station {
  protected:
    memory_output output;
    station_context context = platform_context(text_charset::utf8, output);

    std::vector<std::string> hole_list_names(const opened_station& station) {
        std::vector<std::string> found;
        for (const listed_hole_list& hole_list : station.listing.hole_lists)
            found.emplace_back(hole_list.name);
        return found;
    }
    std::string here() { return platform_file_system().station_path().value_or("."); }
};

// Only a folder that looks like a station loses its stale hole lists, and
// only those that may be deleted; nothing else is touched.
TEST_F(open_station_steps, purge_only_in_a_station) {
    struct purge_case {
        const char* name;
        bool pg_dir;
        std::size_t purged;
        std::set<std::string> left;
    };
    // clang-format off
    const purge_case cases[] = {
        {"a station", true, 1, {"PG.DIR", "2.OLH", "NOTES.TXT", "TRIP.HOL"}},
        {"a folder that is no station", false, 0, {"1.OLH", "2.OLH", "NOTES.TXT", "TRIP.HOL"}},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clear_station();
        if (c.pg_dir) write("PG.DIR", "");
        write("1.OLH", "stale");
        read_only("2.OLH", "stale");
        write("NOTES.TXT", "notes");
        write("TRIP.HOL", "the operator's own");  // no file number
        opened_station station;
        ASSERT_TRUE(list_station_files(station, context));
        purge_stale_hole_lists(station, context);
        EXPECT_EQ(station.purged, c.purged);
        EXPECT_EQ(names(), c.left);
        EXPECT_EQ(station.message, "");
    }
}

// A script pointed at a folder that is no station is told so, with the
// folder's whole path; in a station the step says nothing.
TEST_F(open_station_steps, require_station_names_the_folder) {
    write("TRIP.HOL", hole_text);
    opened_station station;
    ASSERT_TRUE(list_station_files(station, context));
    EXPECT_FALSE(require_station(station, context));
    EXPECT_EQ(
        station.message,
        here() + " is not a station: no PG.DIR and no hole list with a file number (-C DIR names one)\n");
    write("1A2F.HOL", hole_text);
    opened_station numbered;
    ASSERT_TRUE(list_station_files(numbered, context));
    EXPECT_TRUE(require_station(numbered, context));
    EXPECT_EQ(numbered.message, "");
}

// No hole list ends the run, saying what was purged first and, in a folder
// that is no station, where a station is named; the review needs neither
// a PG.DIR to go on nor anything more than a hole list.
TEST_F(open_station_steps, require_hole_lists_says_what_was_found) {
    struct hole_lists_case {
        const char* name;
        std::vector<std::string> files;
        bool usable;
        std::string message;  // "HERE" stands for the station's path
    };
    // clang-format off
    const hole_lists_case cases[] = {
        {"a hole list", {"1A2F.HOL"}, true, ""},
        {"a station without hole lists", {"PG.DIR"}, false, "No partially downloaded files exist.\n"},
        {"two stale files purged", {"PG.DIR", "1.OLH", "2.OLH"}, false,
         "No partially downloaded files exist.\n" + deleted_at_start_words(2) + "\n"},
        {"no station, its stale file kept", {"1.OLH"}, false, "No partially downloaded files exist.\nHERE"},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clear_station();
        for (const std::string& name : c.files) write(name, name == "1A2F.HOL" ? hole_text : "");
        opened_station station;
        ASSERT_TRUE(list_station_files(station, context));
        purge_stale_hole_lists(station, context);
        EXPECT_EQ(require_hole_lists(station, context), c.usable);
        std::string message = c.message;
        if (std::size_t at = message.find("HERE"); at != std::string::npos) {
            message.replace(at, 4, not_a_station_line(here(), text_charset::utf8));
        }
        EXPECT_EQ(station.message, message);
    }
}

// A parked file whose process has ended comes back and is listed as any
// other file, with a line that says so; only looking at it leaves it
// parked, listed as such, and says what a run that acts would do.
TEST_F(open_station_steps, parked_files_put_back_or_looked_at) {
    std::optional<long> ended = ended_process_id();
    if (!ended) GTEST_SKIP() << "no process id that has ended here: this platform never parks a file";
    const std::string parked = private_name("1A2F.HOL", *ended);
    write("2B04.HOL", hole_text);
    write(parked, hole_text);

    opened_station looked;
    ASSERT_TRUE(list_station_files(looked, context));
    look_at_parked(looked, context);
    EXPECT_EQ(looked.notes,
              parked + ": left by an interrupted run; a run that acts puts it back as 1A2F.HOL\n");
    ASSERT_EQ(looked.parked.size(), 1u);
    EXPECT_EQ(looked.parked[0].fate, parked_fate::left);
    EXPECT_EQ(hole_list_names(looked), std::vector<std::string>{"2B04.HOL"});
    EXPECT_EQ(names(), (std::set<std::string>{"2B04.HOL", parked}));

    opened_station put_back;
    ASSERT_TRUE(list_station_files(put_back, context));
    EXPECT_TRUE(put_back_parked(put_back, context));
    EXPECT_EQ(put_back.notes, "Put back 1A2F.HOL, left by an interrupted run.\n");
    EXPECT_EQ(hole_list_names(put_back), (std::vector<std::string>{"1A2F.HOL", "2B04.HOL"}));
    EXPECT_TRUE(put_back.listing.parked.empty());
    EXPECT_EQ(names(), (std::set<std::string>{"1A2F.HOL", "2B04.HOL"}));
}

// Without PG.DIR the review goes on, saying so; with it the index is loaded.
TEST_F(open_station_steps, load_station_index_goes_on_without_pg_dir) {
    write("1A2F.HOL", hole_text);
    opened_station without;
    EXPECT_TRUE(load_station_index(without, context));
    EXPECT_EQ(without.message, "Can't open PG.DIR.\n");
    EXPECT_FALSE(without.index.file.has_value());
    write("PG.DIR", "");
    opened_station with;
    EXPECT_TRUE(load_station_index(with, context));
    EXPECT_EQ(with.message, "");
    EXPECT_TRUE(with.index.file.has_value());
}

}  // namespace
