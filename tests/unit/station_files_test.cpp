// The directory search and the file actions, on real directories.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "core/parked_names.h"
#include "platform/station_files.h"
#include "support/program_under_test.h"
#include "support/temp_station.h"
#include "support/test_platform.h"

namespace {

// The names of `listing`'s hole lists, in its order.
std::vector<std::string> listed_names(const station_listing& listing) {
    std::vector<std::string> names;
    for (const listed_hole_list& hole_list : listing.hole_lists) names.emplace_back(hole_list.name);
    return names;
}

// The kinds of entry a station directory can hold. Those a platform has no
// form of are left out of its rows, and named.
enum class entry_kind { plain, read_only, directory, symbolic_link, dangling_link, fifo, hidden, system };

// Lays out `name` as `kind`; false where the platform cannot.
bool lay_out(const std::string& name, entry_kind kind, std::string content = "x") {
    switch (kind) {
        case entry_kind::plain: write_whole_file(name, content); return true;
        case entry_kind::read_only:
            write_whole_file(name, content);
            std::filesystem::permissions(name, std::filesystem::perms::owner_read |
                                                   std::filesystem::perms::group_read |
                                                   std::filesystem::perms::others_read);
            return true;
        case entry_kind::directory: return make_directory(name);
        case entry_kind::symbolic_link: return make_symbolic_link("target", name);
        case entry_kind::dangling_link: return make_symbolic_link("nowhere", name);
        case entry_kind::fifo: return make_fifo(name);
        case entry_kind::hidden:
        case entry_kind::system: {
            write_whole_file(name, content);
            if (kind == entry_kind::hidden ? make_hidden(name) : make_system(name)) return true;
            std::filesystem::remove(name);
            return false;
        }
    }
    return false;
}

// Rows whose entry this platform cannot make are named in the test's output.
struct rows_left_out {
    std::vector<std::string> names;
    bool lay_out_or_note(const std::string& name, entry_kind kind) {
        if (lay_out(name, kind)) return true;
        names.push_back(name);
        return false;
    }
    ~rows_left_out() {
        if (names.empty()) return;
        std::string list;
        for (const std::string& name : names) list += " " + name;
        std::printf("not on this platform (%s):%s\n", platform_under_test().c_str(), list.c_str());
    }
};

bool on_windows() { return platform_under_test() == "windows"; }

// A station directory on the disk, reached through the platform's own file
// system: what only the real system shows.
struct station_files : temp_station {
    station_file_system& files = platform_file_system();
};

TEST_F(station_files, search_finds_only_normal_files) {
    enum class found_as { nothing, hole_list, stale_hole_list };
    struct entry_case {
        const char* name;
        entry_kind kind;
        found_as found;
    };
    // clang-format off
    const entry_case cases[] = {
        {"1A2F.HOL", entry_kind::plain, found_as::hole_list},
        {"2b04.hol", entry_kind::plain, found_as::hole_list},
        {"3C15.HOL", entry_kind::read_only, found_as::hole_list},
        {".4D26.HOL", entry_kind::plain, found_as::nothing},
        {"123456789.HOL", entry_kind::plain, found_as::nothing},
        {"5E37.ACT", entry_kind::plain, found_as::nothing},
        {"5E38.HOLD", entry_kind::plain, found_as::nothing},
        {"6F48.HOL", entry_kind::directory, found_as::nothing},
        {"7A59.HOL", entry_kind::symbolic_link, found_as::nothing},
        {"8B6A.HOL", entry_kind::fifo, found_as::nothing},
        {"8B6B.HOL", entry_kind::hidden, found_as::nothing},
        {"8B6C.HOL", entry_kind::system, found_as::nothing},
        {"9C15.olh", entry_kind::plain, found_as::stale_hole_list},
        {".9D26.OLH", entry_kind::plain, found_as::nothing},
        {"9E37.OLH", entry_kind::hidden, found_as::nothing},
    };
    // clang-format on
    write("target", "x");
    std::vector<std::string> hole_lists, stale;
    rows_left_out left_out;
    for (const auto& c : cases) {
        if (!left_out.lay_out_or_note(c.name, c.kind)) continue;
        if (c.found == found_as::hole_list) hole_lists.push_back(c.name);
        if (c.found == found_as::stale_hole_list) stale.push_back(c.name);
    }
    station_listing listing = files.list_station();
    std::vector<std::string> listed = listed_names(listing);
    std::sort(listed.begin(), listed.end());
    std::sort(hole_lists.begin(), hole_lists.end());
    EXPECT_EQ(listed, hole_lists);
    EXPECT_EQ(listing.stale_hole_lists, stale);
}

// Names beyond ASCII: bytes on Linux, where the 8.3 rule counts the bytes of
// their UTF-8; on Windows their code page 437 bytes, one per character, and
// no name at all for a character outside the code page.
TEST_F(station_files, names_beyond_ascii_are_the_platform_s_bytes) {
    struct name_case {
        const char8_t* name;
        const char* linux_name;  // as listed, none: not listed
        const char* windows_name;
    };
    // clang-format off
    const name_case cases[] = {
        {u8"\u00c41.HOL", "\xc3\x84" "1.HOL", "\x8e" "1.HOL"},
        {u8"\u20ac2.HOL", "\xe2\x82\xac" "2.HOL", nullptr},
        {u8"\u00c4\u00c4\u00c43.HOL", "\xc3\x84\xc3\x84\xc3\x84" "3.HOL", "\x8e\x8e\x8e" "3.HOL"},
        {u8"\u00c4\u00c4\u00c4\u00c4\u00c44.HOL", nullptr, "\x8e\x8e\x8e\x8e\x8e" "4.HOL"},
    };
    // clang-format on
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        std::ofstream(std::filesystem::path(c.name)) << "x";
        const char* listed = on_windows() ? c.windows_name : c.linux_name;
        if (listed != nullptr) expected.push_back(listed);
    }
    std::vector<std::string> listed = listed_names(files.list_station());
    std::sort(listed.begin(), listed.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected);
    // What was listed can be acted on by that name.
    for (const std::string& name : listed) EXPECT_EQ(files.delete_file(name), delete_outcome::deleted);
    EXPECT_EQ(names().size(), std::size(cases) - expected.size());
}

TEST_F(station_files, delete_tells_missing_from_failed) {
    struct delete_case {
        const char* name;
        entry_kind kind;
        delete_outcome outcome;
    };
    // Read-only holds even for the superuser, who could unlink it.
    // clang-format off
    const delete_case cases[] = {
        {"PLAIN.HOL", entry_kind::plain, delete_outcome::deleted},
        {"LOCKED.HOL", entry_kind::read_only, delete_outcome::read_only},
        {"DIR.ACT", entry_kind::directory, delete_outcome::not_regular},
        {"LINK.ACT", entry_kind::symbolic_link, delete_outcome::not_regular},
        {"HIDDEN.ACT", entry_kind::hidden, delete_outcome::not_regular},
        {"SYSTEM.ACT", entry_kind::system, delete_outcome::not_regular},
    };
    // clang-format on
    write("target", "keep");
    rows_left_out left_out;
    for (const auto& c : cases) {
        if (!left_out.lay_out_or_note(c.name, c.kind)) continue;
        // The check before a dry run comes to what the deletion comes to.
        EXPECT_EQ(files.check_delete(c.name), c.outcome) << c.name;
        EXPECT_TRUE(exists(c.name)) << c.name;
        EXPECT_EQ(files.delete_file(c.name), c.outcome) << c.name;
        EXPECT_EQ(exists(c.name), c.outcome != delete_outcome::deleted) << c.name;
    }
    EXPECT_EQ(files.delete_file("PLAIN.HOL"), delete_outcome::missing);
    EXPECT_EQ(files.delete_file("NONE.ACT"), delete_outcome::missing);
    EXPECT_EQ(read("target"), "keep");
}

TEST_F(station_files, act_spelling_is_found_in_any_case) {
    write("1A2F.HOL", "x");
    write("1a2f.act", "data");
    write("2B04.HOL", "x");
    station_listing listing = files.list_station();
    EXPECT_EQ(companion_on_disk(listing, "1A2F", "ACT"), "1a2f.act");
    EXPECT_EQ(companion_on_disk(listing, "2B04", "ACT"), std::nullopt);
}

// Hole lists whose bases differ only in letter case each keep to their own
// companions; a lone hole list takes its companion in any case. Only a
// case-sensitive file system holds such twins (wine's, on Linux, does).
TEST_F(station_files, case_twins_keep_to_their_own_companions) {
    struct companion_case {
        const char* base;
        const char* extension;
        std::optional<std::string> found;
    };
    write("AB.HOL", "x");
    write("ab.hol", "x");
    write("AB.ACT", "upper");
    write("ab.act", "lower");
    write("aB.DL", "neither twin's");
    write("Ab.act", "neither twin's");
    write("CD.HOL", "x");
    write("cd.HOL", "x");
    write("cd.Act", "lower base, mixed extension");
    write("EF.HOL", "x");
    write("ef.act", "the only one");
    write("Ef.ACT", "another spelling");
    write("EF.act", "exact base");
    write("abc.hol", "x");
    write("ABC.ACT", "another spelling, first in byte order");
    write("abc.act", "exact base");
    if (names().size() < 16) GTEST_SKIP() << "this file system folds letter case";
    station_listing listing = files.list_station();
    // clang-format off
    const companion_case cases[] = {
        {"AB", "ACT", "AB.ACT"},  {"ab", "ACT", "ab.act"},     {"AB", "DL", std::nullopt},
        {"ab", "DL", std::nullopt}, {"CD", "ACT", std::nullopt}, {"cd", "ACT", "cd.Act"},
        {"EF", "ACT", "EF.act"}, {"abc", "ACT", "abc.act"},
    };
    // clang-format on
    for (const auto& c : cases) {
        EXPECT_EQ(companion_on_disk(listing, c.base, c.extension), c.found) << c.base << "." << c.extension;
    }
}

TEST_F(station_files, dummy_never_replaces_what_is_there) {
    struct dummy_case {
        const char* name;
        std::optional<entry_kind> there;  // none: nothing of that name
        dummy_outcome outcome;
    };
    // clang-format off
    const dummy_case cases[] = {
        {"1A2F.DL", std::nullopt, dummy_outcome::created},
        {"2B04.DL", entry_kind::plain, dummy_outcome::kept},
        {"3C15.DL", entry_kind::read_only, dummy_outcome::kept},
        {"4D26.DL", entry_kind::directory, dummy_outcome::not_regular},
        {"5E37.DL", entry_kind::symbolic_link, dummy_outcome::not_regular},
        {"6F48.DL", entry_kind::dangling_link, dummy_outcome::not_regular},
        {"7A59.DL", entry_kind::hidden, dummy_outcome::kept},
    };
    // clang-format on
    write("target", "keep");
    rows_left_out left_out;
    for (const auto& c : cases) {
        if (c.there && !left_out.lay_out_or_note(c.name, *c.there)) continue;
        std::string before = c.there ? read(c.name) : "";
        EXPECT_EQ(files.check_dummy_file(c.name), c.outcome) << c.name;
        EXPECT_EQ(exists(c.name), c.there.has_value()) << c.name;
        EXPECT_EQ(files.make_dummy_file(c.name), c.outcome) << c.name;
        if (c.outcome == dummy_outcome::created || c.outcome == dummy_outcome::kept) {
            EXPECT_EQ(read(c.name), before) << c.name;
        }
    }
    EXPECT_EQ(read("target"), "keep");
    EXPECT_FALSE(exists("nowhere"));

    // The dummy of a hole list whose act file is spelled in lower case.
    write("8B6A.HOL", "x");
    write("8b6a.dl", "lower case");
    station_listing listing = files.list_station();
    std::string dummy = companion_on_disk(listing, "8B6A", "DL").value_or("8B6A.DL");
    EXPECT_EQ(files.make_dummy_file(dummy), dummy_outcome::kept);
    EXPECT_EQ(read("8b6a.dl"), "lower case");
    EXPECT_EQ(names().count("8B6A.DL"), 0u);
}

// An MS-DOS device name, whatever its extension, is a device on Windows (as
// wine reads it too): never created, read or deleted as a station file.
TEST_F(station_files, device_names_are_plain_names_only_on_linux) {
    if (on_windows()) {
        EXPECT_EQ(files.make_dummy_file("NUL.DL"), dummy_outcome::failed);
        EXPECT_EQ(files.delete_file("NUL.ACT"), delete_outcome::failed);
        EXPECT_FALSE(files.open_for_reading("NUL.HOL", link_rule::refuse, nullptr).has_value());
    } else {
        EXPECT_EQ(files.make_dummy_file("NUL.DL"), dummy_outcome::created);
        EXPECT_EQ(files.delete_file("NUL.DL"), delete_outcome::deleted);
        EXPECT_EQ(files.delete_file("NUL.ACT"), delete_outcome::missing);
    }
    EXPECT_TRUE(names().empty());
}

TEST_F(station_files, open_for_reading_refuses_fifos_without_blocking) {
    struct open_case {
        const char* name;
        std::optional<entry_kind> there;
        bool opens_following;  // with link_rule::follow
        bool opens_refusing;   // with link_rule::refuse
    };
    // clang-format off
    const open_case cases[] = {
        {"PG.DIR", entry_kind::plain, true, true},
        {"RO.DIR", entry_kind::read_only, true, true},
        {"HIDDEN.DIR", entry_kind::hidden, true, true},
        {"FIFO.DIR", entry_kind::fifo, false, false},
        {"DIR.DIR", entry_kind::directory, false, false},
        {"NONE.DIR", std::nullopt, false, false},
        {"LINK.DIR", entry_kind::symbolic_link, true, false},
        {"GONE.DIR", entry_kind::dangling_link, false, false},
    };
    // clang-format on
    write("target", "x");
    auto opens = [this](const char* name, link_rule links) {
        std::optional<station_file> file = files.open_for_reading(name, links, nullptr);
        if (file) files.close_file(*file);
        return file.has_value();
    };
    rows_left_out left_out;
    for (const auto& c : cases) {
        if (c.there && !left_out.lay_out_or_note(c.name, *c.there)) continue;
        EXPECT_EQ(opens(c.name, link_rule::follow), c.opens_following) << c.name;
        EXPECT_EQ(opens(c.name, link_rule::refuse), c.opens_refusing) << c.name;
    }
}

TEST_F(station_files, an_open_file_tells_when_it_was_modified) {
    write("1A2F.HOL", "x");
    using namespace std::chrono;
    std::filesystem::last_write_time("1A2F.HOL", file_clock::from_sys(sys_seconds{seconds{1000000000}}));
    std::vector<std::string> opened = {"1A2F.HOL"};
    // Followed, a link tells the time of the file read, not its own (now).
    if (make_symbolic_link("1A2F.HOL", "LINK.HOL")) opened.push_back("LINK.HOL");
    for (const std::string& name : opened) {
        std::optional<station_file> file = files.open_for_reading(name, link_rule::follow, nullptr);
        ASSERT_TRUE(file) << name;
        EXPECT_EQ(file->modified, 1000000000) << name << ": the time of the file read";
        files.close_file(*file);
    }
}

// The status of an entry is the entry's own: a link tells its own time and
// size, never its target's.
TEST_F(station_files, status_is_the_entry_s_own) {
    write("1A2F.HOL", std::string(100, 'x'));
    using namespace std::chrono;
    std::filesystem::last_write_time("1A2F.HOL", file_clock::from_sys(sys_seconds{seconds{1000000000}}));
    std::optional<entry_status> file = files.status_of("1A2F.HOL");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->modified, 1000000000);
    EXPECT_EQ(file->size, 100);
    EXPECT_FALSE(files.status_of("NONE.HOL"));
    if (make_symbolic_link("1A2F.HOL", "LINK.HOL")) {
        std::optional<entry_status> link = files.status_of("LINK.HOL");
        ASSERT_TRUE(link);
        EXPECT_NE(link->modified, 1000000000) << "the target's time";
        EXPECT_NE(link->size, 100) << "the target's size";
    }
}

// A file that already holds the private name a delete parks a file under
// is none of the delete's: it is never replaced, and the delete is refused
// rather than lose it. Windows deletes through a handle, with no such name.
TEST_F(station_files, file_already_under_the_private_name_survives_a_delete) {
    const std::string parked = files.set_aside_name("1A2F.ACT");
    write("1A2F.ACT", "partial");
    write(parked, "made in advance");
    delete_outcome outcome = files.delete_file("1A2F.ACT");
    EXPECT_EQ(read(parked), "made in advance");
    if (platform_under_test() == "windows") {
        EXPECT_EQ(outcome, delete_outcome::deleted);
    } else {
        EXPECT_EQ(outcome, delete_outcome::private_name_taken);
        EXPECT_EQ(read("1A2F.ACT"), "partial");
    }
    // The name is a parked name, which a later run reads back as the file's.
    EXPECT_EQ(read_parked_name(parked)->name, "1A2F.ACT");
}

// A stress run: another process keeps renaming a read-only file onto the
// name being deleted. Whatever the timing, the file that is checked is the
// one removed, so the read-only file is never lost.
TEST_F(station_files, read_only_file_renamed_in_during_a_delete_survives) {
    constexpr int rounds = 3000;
    int lost = 0;
    for (int round = 0; round < rounds && lost == 0; ++round) {
        write("1A2F.ACT", "writable");
        write("LOCKED", "read-only");
        make_read_only("LOCKED");
        std::atomic<bool> go{false};
        std::thread renamer([&] {
            while (!go) {}
            for (int spin = round % 64; spin > 0; --spin) std::atomic_signal_fence(std::memory_order_seq_cst);
            std::error_code error;
            std::filesystem::rename("LOCKED", "1A2F.ACT", error);
        });
        go = true;
        delete_outcome outcome = files.delete_file("1A2F.ACT");
        renamer.join();
        bool kept = false;
        for (const std::string& name : names()) kept |= read(name) == "read-only";
        if (!kept) ++lost;
        EXPECT_NE(outcome, delete_outcome::set_aside) << "round " << round;
        clear_station();
    }
    EXPECT_EQ(lost, 0) << "the read-only file was deleted";
}

}  // namespace

namespace {

using parked_files = station_files;

// A parked file comes back only when the process that parked it has ended
// and its name is free; the Windows build never parks, so it never lists one.
TEST_F(parked_files, come_back_when_their_process_has_ended) {
    std::optional<long> ended = ended_process_id();
    long running = 1;  // init, which runs as long as the system does
    // This very process looks before it parks anything: its own id is one
    // that has ended.
    long own = read_parked_name(files.set_aside_name("X.HOL"))->process;
    std::string dead = private_name("1A2F.HOL", ended.value_or(99999));
    std::string live = private_name("2B04.HOL", running);
    std::string taken = private_name("3C15.HOL", ended.value_or(99999));
    std::string own_id = private_name("4D26.ACT", own);
    // Its name taken by a link to nothing: a name taken all the same.
    std::string linked = private_name("5E37.HOL", ended.value_or(99999));
    write(dead, "parked 1");
    write(live, "parked 2");
    write(taken, "parked 3");
    write(own_id, "parked 4");
    write("3C15.HOL", "new");
    bool has_links = make_symbolic_link("NOWHERE", "5E37.HOL");
    write(linked, "parked 5");
    station_listing listing = files.list_station();
    if (!ended) {
        EXPECT_TRUE(listing.parked.empty());
        return;
    }
    ASSERT_TRUE(has_links);
    std::sort(listing.parked.begin(), listing.parked.end());
    ASSERT_EQ(listing.parked, (std::vector<std::string>{dead, live, taken, own_id, linked}));
    EXPECT_EQ(listed_names(listing), std::vector<std::string>{"3C15.HOL"});

    auto fates = [](const std::vector<parked_file>& looked_at) {
        std::map<std::string, parked_fate> by_name;
        for (const parked_file& file : looked_at) by_name[file.parked] = file.fate;
        return by_name;
    };
    const std::map<std::string, std::string> before = station_snapshot(".");
    EXPECT_EQ(fates(files.put_back_parked_files(listing.parked, false)),
              (std::map<std::string, parked_fate>{{dead, parked_fate::left},
                                                  {live, parked_fate::owner_running},
                                                  {taken, parked_fate::name_taken},
                                                  {own_id, parked_fate::left},
                                                  {linked, parked_fate::name_taken}}));
    EXPECT_EQ(station_snapshot("."), before) << "a look changed the station";
    EXPECT_EQ(fates(files.put_back_parked_files(listing.parked, true)),
              (std::map<std::string, parked_fate>{{dead, parked_fate::put_back},
                                                  {live, parked_fate::owner_running},
                                                  {taken, parked_fate::name_taken},
                                                  {own_id, parked_fate::put_back},
                                                  {linked, parked_fate::name_taken}}));
    EXPECT_EQ(names(),
              (std::set<std::string>{"1A2F.HOL", live, taken, "3C15.HOL", "4D26.ACT", "5E37.HOL", linked}));
    EXPECT_EQ(read("1A2F.HOL"), "parked 1");
    EXPECT_EQ(read("3C15.HOL"), "new");
    EXPECT_EQ(read(taken), "parked 3");
    EXPECT_EQ(read(linked), "parked 5");
}

// A directory that can be entered but not listed is a failure with its
// reason, never an empty station. As the superuser every directory can be
// listed: the listing runs as an unprivileged user.
TEST_F(parked_files, unlistable_directory_is_a_failure_with_its_reason) {
    write("1A2F.HOL", hole_text);
    chmod(dir.c_str(), 0711);
    std::optional<std::string> failure = run_unprivileged(dir, [this] {
        station_listing listing = files.list_station();
        return listing.failure.value_or("listed") + "|" + std::to_string(listing.hole_lists.size());
    });
    if (!failure) GTEST_SKIP() << "no unprivileged user to become on " << platform_under_test();
    EXPECT_EQ(*failure, "Permission denied|0");
    EXPECT_EQ(listing_failure_message("Permission denied"),
              "Can't read the station directory: Permission denied\n");
}

}  // namespace
