// The memory file system the failure tables run on: where its rules could
// differ from the real file system's, it is held against the platform's own
// on the same entries, so that a table over it cannot pass on a station the
// real program would treat otherwise; and its failures hit the call chosen.
#include "support/memory_file_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/program_under_test.h"
#include "support/temp_station.h"
#include "support/test_platform.h"

namespace {

// One entry, laid out alike on the disk and in memory.
struct laid_entry {
    std::string name;
    memory_entry_kind kind = memory_entry_kind::regular;
    std::string bytes = "x";  // a link's target
    bool read_only = false;
};

// False where the platform has no such entry.
bool lay_out_on_disk(const laid_entry& entry) {
    switch (entry.kind) {
        case memory_entry_kind::regular:
            if (entry.read_only) {
                write_read_only_file(entry.name, entry.bytes);
            } else {
                write_whole_file(entry.name, entry.bytes);
            }
            return true;
        case memory_entry_kind::directory: return make_directory(entry.name);
        case memory_entry_kind::fifo: return make_fifo(entry.name);
        case memory_entry_kind::symbolic_link: return make_symbolic_link(entry.bytes, entry.name);
    }
    return false;
}

void lay_out_in_memory(memory_file_system& files, const laid_entry& entry) {
    bool has_bytes =
        entry.kind == memory_entry_kind::regular || entry.kind == memory_entry_kind::symbolic_link;
    files.add(entry.name,
              {entry.kind, has_bytes ? entry.bytes : "", entry.read_only, memory_file_system::default_time});
}

std::string joined(std::vector<std::string> names) {
    std::string all;
    for (const std::string& name : names) all += " " + name;
    return all;
}

// Every part of a listing, one line each. The stale and odd hole lists come
// in the directory's order, which no two directories share: sorted here.
std::string described(const station_listing& listing) {
    std::vector<std::string> hole_lists, stale = listing.stale_hole_lists, odd = listing.odd_hole_lists,
                                         by_base;
    for (const listed_hole_list& hole_list : listing.hole_lists) {
        hole_lists.push_back(std::string(hole_list.name) + (hole_list.file_number ? "#" : ""));
    }
    std::sort(stale.begin(), stale.end());
    std::sort(odd.begin(), odd.end());
    for (std::uint32_t i : listing.by_base) by_base.push_back(std::to_string(i));
    return "failure: " + listing.failure.value_or("none") + "\nhole lists:" + joined(hole_lists) +
           "\nstale:" + joined(stale) + "\nodd:" + joined(odd) + "\nparked:" + joined(listing.parked) +
           "\ncompanions:" +
           joined(std::vector<std::string>(listing.companions.begin(), listing.companions.end())) +
           "\nodd act:" + joined(listing.odd_act_files) + "\nlone act:" + joined(listing.lone_act_files) +
           "\nby base:" + joined(by_base) + "\nPG.DIR: " + (listing.has_directory_file ? "yes" : "no") + "\n";
}

struct memory_against_disk : temp_station {
    station_file_system& disk = platform_file_system();
    memory_file_system memory;
    std::vector<std::string> left_out;

    // Lays out `entry` in both, or in neither where the platform cannot.
    bool lay_out(const laid_entry& entry) {
        if (!lay_out_on_disk(entry)) {
            left_out.push_back(entry.name);
            return false;
        }
        lay_out_in_memory(memory, entry);
        return true;
    }
    void TearDown() override {
        if (!left_out.empty()) std::printf("not on this platform:%s\n", joined(left_out).c_str());
        temp_station::TearDown();
    }
};

// Every kind of entry, name and case the listing tells apart.
TEST_F(memory_against_disk, the_listing_is_the_platforms) {
    // The memory file system keeps Linux's rules.
    if (platform_under_test() == "windows")
        GTEST_SKIP() << "names that differ only in case are one file here, and no file is parked";
    using kind = memory_entry_kind;
    const laid_entry entries[] = {
        {"1A2F.HOL"},
        {"1a2f.act"},
        {"2B04.HOL", kind::regular, "x", true},
        {"2B04.DL"},
        {"3C15.HOL", kind::directory},
        {"3C15.ACT"},
        {"4D26.HOL", kind::symbolic_link, "1A2F.HOL"},
        {"5E37.HOL", kind::fifo},
        {"6F48.ACT"},  // left without its hole list
        {"7A59.act", kind::directory},
        {"ab.hol"},
        {"AB.HOL"},
        {"AB.ACT"},
        {"9C15.OLH"},
        {"9c16.olh"},
        {"9C17.OLH", kind::directory},
        {".4D26.HOL"},
        {"123456789.HOL"},
        {"NOTES.HOL"},
        {"pg.dir"},
        {"8B6A.HOL.tomrix-123"},
        {"8B6B.ACT.tomrix-077"},  // a leading zero: no private name
        {"8B6C.HOL.tomrix-77", kind::directory},
        {"README.TXT"},
    };
    for (const laid_entry& entry : entries) lay_out(entry);
    EXPECT_EQ(described(memory.list_station()), described(disk.list_station()));
}

// What each call comes to on each kind of entry, and what it leaves: the
// checks of the entry itself, no-follow opens, and creation that never
// replaces or writes through what holds the name.
TEST_F(memory_against_disk, each_call_on_each_entry_comes_to_the_same) {
    using kind = memory_entry_kind;
    const laid_entry kinds[] = {
        {"1A2F.X", kind::regular, "abc"},
        {"1A2F.X", kind::regular, "abc", true},
        {"1A2F.X", kind::directory},
        {"1A2F.X", kind::symbolic_link, "TARGET"},
        {"1A2F.X", kind::symbolic_link, "NOWHERE"},
        {"1A2F.X", kind::fifo},
        {"", kind::regular},  // no entry
    };
    auto outcome_of = [](station_file_system& files, int call) -> std::string {
        open_failure failure = open_failure::unopenable;
        switch (call) {
            case 0: return "delete " + std::to_string(static_cast<int>(files.delete_file("1A2F.X")));
            case 1: return "check delete " + std::to_string(static_cast<int>(files.check_delete("1A2F.X")));
            case 2: return "dummy " + std::to_string(static_cast<int>(files.make_dummy_file("1A2F.X")));
            case 3:
                return "check dummy " + std::to_string(static_cast<int>(files.check_dummy_file("1A2F.X")));
            case 4:
            case 5: {
                link_rule links = call == 4 ? link_rule::refuse : link_rule::follow;
                std::optional<station_file> file = files.open_for_reading("1A2F.X", links, &failure);
                if (!file) return "not opened " + std::to_string(static_cast<int>(failure));
                char buffer[16];
                std::optional<std::size_t> count = files.read_at(*file, 1, buffer, sizeof buffer);
                return "read " + (count ? std::string(buffer, *count) : "failed");
            }
        }
        std::optional<entry_status> status = files.status_of("1A2F.X");
        return status ? "size " + std::to_string(status->size) : "no status";
    };
    auto left_on_disk = [] {
        std::map<std::string, std::string> left;
        for (const std::string& name : directory_names(".")) {
            left[name] = name == "TARGET" ? read_whole_file(name) : "";
        }
        return left;
    };
    auto left_in_memory = [](const memory_file_system& files) {
        std::map<std::string, std::string> left;
        for (const std::string& name : files.names())
            left[name] = name == "TARGET" ? files.find(name)->bytes : "";
        return left;
    };
    for (const laid_entry& entry : kinds) {
        for (int call = 0; call <= 6; ++call) {
            clear_station();
            memory_file_system fresh;
            std::string row =
                (entry.name.empty() ? "no entry"
                                    : std::to_string(static_cast<int>(entry.kind)) +
                                          (entry.read_only ? " read-only " : " ") + entry.bytes) +
                ", call " + std::to_string(call);
            SCOPED_TRACE(row);
            write_whole_file("TARGET", "keep");
            fresh.add_file("TARGET", "keep");
            if (!entry.name.empty()) {
                if (!lay_out_on_disk(entry)) {
                    if (call == 0) left_out.push_back(row);
                    continue;
                }
                lay_out_in_memory(fresh, entry);
            }
            // A directory's size is the file system's own.
            if (call == 6 && entry.kind == kind::directory) continue;
            EXPECT_EQ(outcome_of(fresh, call), outcome_of(disk, call));
            EXPECT_EQ(left_in_memory(fresh), left_on_disk());
        }
    }
}

// Parked files come back only to a free name, never over one that has
// come back before them (in a look, one that would); a running process's
// stay. The platform's own process counts as ended.
TEST_F(memory_against_disk, putting_back_never_replaces) {
    std::optional<long> ended = ended_process_id();
    if (!ended) GTEST_SKIP() << "this platform parks no file";
    std::optional<parked_name> own = read_parked_name(disk.set_aside_name("X.HOL"));
    ASSERT_TRUE(own.has_value());
    auto parked = [](const char* name, long process) {
        return std::string(name) + ".tomrix-" + std::to_string(process);
    };
    const std::vector<laid_entry> entries = {
        {parked("1A2F.HOL", *ended)},        // comes back
        {"2B04.HOL"},                        // has its name again
        {parked("2B04.HOL", *ended)},        //
        {parked("3C15.HOL", *ended)},        // the first of two for one name
        {parked("3C15.HOL", own->process)},  // this process's own: ended
        {parked("4D26.HOL", 1)},             // its process runs
    };
    auto fates = [](const std::vector<parked_file>& files) {
        std::string said;
        for (const parked_file& file : files)
            said +=
                file.parked + " " + std::to_string(static_cast<int>(file.fate)) + " " + file.reason + "\n";
        return said;
    };
    for (bool put_back : {false, true}) {
        SCOPED_TRACE(put_back ? "put back" : "a look");
        clear_station();
        memory_file_system fresh;
        fresh.set_process_id(own->process);
        fresh.set_running_processes({1});  // always runs; another user's, it still counts
        for (const laid_entry& entry : entries) {
            lay_out_on_disk(entry);
            lay_out_in_memory(fresh, entry);
        }
        std::vector<std::string> listed = disk.list_station().parked;
        ASSERT_EQ(fresh.list_station().parked, listed);
        EXPECT_EQ(fates(fresh.put_back_parked_files(listed, put_back)),
                  fates(disk.put_back_parked_files(listed, put_back)));
        EXPECT_EQ(fresh.names(), directory_names("."));
    }
}

// Each failure hits only the call it names: the Nth of its kind, the one
// on a name, the Nth on a name, or every one; what it names returns the
// outcome chosen, every other call does its work.
TEST(memory_file_system_failures, hit_the_chosen_call) {
    struct failure_case {
        const char* name;
        injected_failure failure;
        std::vector<delete_outcome> outcomes;  // of deleting A, B, A, B
    };
    const delete_outcome ok = delete_outcome::deleted, gone = delete_outcome::missing,
                         refused = delete_outcome::permission_denied;
    // clang-format off
    const failure_case cases[] = {
        {"the second call", injected_failure(file_call::delete_file, "", 2).returning(refused), {ok, refused, gone, ok}},
        {"the calls on B", injected_failure(file_call::delete_file, "B").returning(refused), {ok, refused, gone, refused}},
        {"the second call on B", injected_failure(file_call::delete_file, "B", 2).returning(refused), {ok, ok, gone, refused}},
        {"every call", injected_failure(file_call::delete_file).returning(refused), {refused, refused, refused, refused}},
        {"another kind of call", injected_failure(file_call::check_delete).returning(refused), {ok, ok, gone, gone}},
    };
    // clang-format on
    for (const failure_case& c : cases) {
        SCOPED_TRACE(c.name);
        memory_file_system files;
        files.add_file("A", "a");
        files.add_file("B", "b");
        files.fail(c.failure);
        std::vector<delete_outcome> outcomes;
        for (const char* name : {"A", "B", "A", "B"}) outcomes.push_back(files.delete_file(name));
        EXPECT_EQ(outcomes, c.outcomes);
        EXPECT_EQ(files.calls(), (std::vector<std::string>{"delete_file A", "delete_file B", "delete_file A",
                                                           "delete_file B"}));
    }
}

// A read fails by the name its file was opened by; the station removed
// after a step is gone for every later call, while a file open on it can
// still be read, as an open descriptor can.
TEST(memory_file_system_failures, reads_and_the_station_removed_after_a_step) {
    memory_file_system files;
    files.add_file("1A2F.HOL", "hole");
    files.add_file("PG.DIR", "dir");
    files.fail(injected_failure(file_call::read_at, "PG.DIR"));
    files.remove_station_after(3);
    std::optional<station_file> hole_list = files.open_for_reading("1A2F.HOL", link_rule::refuse, nullptr);
    std::optional<station_file> pg_dir = files.open_for_reading("PG.DIR", link_rule::follow, nullptr);
    ASSERT_TRUE(hole_list && pg_dir);
    char buffer[8];
    EXPECT_FALSE(files.read_at(*pg_dir, 0, buffer, sizeof buffer).has_value());
    // Removed from here on.
    EXPECT_EQ(files.read_at(*hole_list, 1, buffer, sizeof buffer), std::optional<std::size_t>(3));
    EXPECT_EQ(std::string(buffer, 3), "ole");
    EXPECT_TRUE(files.station_removed());
    EXPECT_EQ(files.list_station().failure, std::optional<std::string>(removed_station_reason));
    EXPECT_EQ(files.delete_file("1A2F.HOL"), delete_outcome::missing);
    EXPECT_FALSE(files.open_for_reading("PG.DIR", link_rule::follow, nullptr).has_value());
    EXPECT_EQ(files.open_files(), 2u);
    hole_list.reset();
    pg_dir.reset();
    EXPECT_EQ(files.open_files(), 0u);
}

// Past the limit of open files an open runs out of resources, until one
// is closed.
TEST(memory_file_system_failures, an_open_past_the_limit_runs_out) {
    memory_file_system files;
    files.add_file("1A2F.HOL", "hole");
    files.set_open_limit(1);
    open_failure failure = open_failure::unopenable;
    std::optional<station_file> first = files.open_for_reading("1A2F.HOL", link_rule::refuse, &failure);
    ASSERT_TRUE(first.has_value());
    EXPECT_FALSE(files.open_for_reading("1A2F.HOL", link_rule::refuse, &failure).has_value());
    EXPECT_EQ(failure, open_failure::out_of_resources);
    files.close_file(*first);
    EXPECT_TRUE(files.open_for_reading("1A2F.HOL", link_rule::refuse, &failure).has_value());
}

}  // namespace
