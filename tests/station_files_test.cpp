// The directory search and the file actions, on real directories.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <optional>
#include <thread>

#include "review/station_files.h"
#include "support/temp_station.h"

namespace {

// A name counts only when its base has one to eight characters with no dot among them and the rest
// is the extension exactly. So 12345678.HOL passes and 123456789.HOL does not, while A.B.HOL fails
// on its second dot and .HOL on its empty base.
TEST(short_names, match_any_letter_case_of_the_extension) {
    struct name_case {
        const char* name;
        bool is_hole_list;
    };
    const name_case cases[] = {
        {"1A2F.HOL", true},     {"1a2f.hol", true},       {"12345678.HOL", true},
        {"A.HoL", true},        {".HOL", false},          {".1A2F.HOL", false},
        {"123456789.HOL", false}, {"A.B.HOL", false},     {"A.HOLD", false},
        {"AHOL", false},        {"1A2F.HO", false},       {"1A2F.HOL.", false},
    };
    for (const auto& c : cases) EXPECT_EQ(has_extension(c.name, "HOL"), c.is_hole_list) << c.name;
}

// A name given to a script action means one hole list: spelled exactly
// first (file name or base name), in another letter case only when that
// finds exactly one.
TEST(find_hole_list, exact_spelling_first_then_one_in_any_case) {
    // AB.HOL and ab.hol differ in base and extension, so each base name still picks one of them
    // exactly. CD.HOL and CD.hol share their base, so only a full file name can tell them apart.
    const std::vector<std::string> hole_lists = {"1A2F.HOL", "2b04.hol", "AB.HOL", "ab.hol",
                                                 "CD.HOL",   "CD.hol",   "EF.hol", "12.HOL"};
    hole_list_lookup lookup = make_hole_list_lookup(hole_lists);
    struct find_case {
        const char* name;
        std::optional<std::string> found;
        // Filled only when several names match equally well; a lookup that finds one file, or none
        // at all, leaves it empty.
        std::vector<std::string> candidates;
    };
    // "AB" equals the base of AB.HOL, so the exact pass settles it and ab.hol is never a rival.
    // "Ab" and "AB.hol" equal no name or base as spelled, and ignoring case gives two, so nothing
    // is chosen and both are reported. "1" shows that the start of a name is not a match.
    const find_case cases[] = {
        {"1A2F.HOL", "1A2F.HOL", {}},
        {"1A2F", "1A2F.HOL", {}},
        {"1a2f", "1A2F.HOL", {}},
        {"1a2f.Hol", "1A2F.HOL", {}},
        {"2B04", "2b04.hol", {}},
        {"AB", "AB.HOL", {}},
        {"ab.hol", "ab.hol", {}},
        {"Ab", std::nullopt, {"AB.HOL", "ab.hol"}},
        {"AB.hol", std::nullopt, {"AB.HOL", "ab.hol"}},
        {"CD", std::nullopt, {"CD.HOL", "CD.hol"}},
        {"CD.hol", "CD.hol", {}},
        {"ef.HOL", "EF.hol", {}},
        {"12", "12.HOL", {}},
        {"1", std::nullopt, {}},
        {"1A2F.ACT", std::nullopt, {}},
        {"./1A2F.HOL", std::nullopt, {}},
        {"", std::nullopt, {}},
    };
    for (const auto& c : cases) {
        hole_list_match match = find_hole_list(lookup, c.name);
        EXPECT_EQ(match.found, c.found) << c.name;
        EXPECT_EQ(match.candidates, c.candidates) << c.name;
    }
}

using station_files = temp_station;

TEST_F(station_files, search_finds_only_normal_files) {
    write("1A2F.HOL", "x");
    write("2b04.hol", "x");
    write("3C15.HOL", "x");
    make_read_only("3C15.HOL");
    write(".4D26.HOL", "hidden");
    write("123456789.HOL", "not 8.3");
    write("5E37.ACT", "other extension");
    // These three have well-formed names, so only their file type can keep them out: a directory,
    // a link (even one to a listed hole list) and a FIFO.
    ASSERT_EQ(mkdir("6F48.HOL", 0755), 0);
    ASSERT_EQ(symlink("1A2F.HOL", "7A59.HOL"), 0);
    ASSERT_EQ(mkfifo("8B6A.HOL", 0644), 0);
    write("9C15.olh", "stale");
    write(".9D26.OLH", "hidden");
    station_listing listing = list_station();
    // A directory is read in no fixed order, so the names are sorted before they are compared.
    std::sort(listing.hole_lists.begin(), listing.hole_lists.end());
    EXPECT_EQ(listing.hole_lists, (std::vector<std::string>{"1A2F.HOL", "2b04.hol", "3C15.HOL"}));
    EXPECT_EQ(listing.stale_hole_lists, (std::vector<std::string>{"9C15.olh"}));
}

TEST_F(station_files, delete_tells_missing_from_failed) {
    write("PLAIN.HOL", "x");
    write("LOCKED.HOL", "x");
    make_read_only("LOCKED.HOL");
    // A directory and a link must both come back as failed, not missing: something is there under
    // the name, and it stays. The link's target must not be touched either.
    ASSERT_EQ(mkdir("DIR.ACT", 0755), 0);
    write("target", "keep");
    ASSERT_EQ(symlink("target", "LINK.ACT"), 0);

    EXPECT_EQ(delete_file("PLAIN.HOL"), delete_outcome::deleted);
    EXPECT_FALSE(exists("PLAIN.HOL"));
    EXPECT_EQ(delete_file("PLAIN.HOL"), delete_outcome::missing);
    // Read-only holds even for the superuser, who could unlink it.
    EXPECT_EQ(delete_file("LOCKED.HOL"), delete_outcome::failed);
    EXPECT_TRUE(exists("LOCKED.HOL"));
    EXPECT_EQ(delete_file("DIR.ACT"), delete_outcome::failed);
    EXPECT_TRUE(exists("DIR.ACT"));
    EXPECT_EQ(delete_file("LINK.ACT"), delete_outcome::failed);
    EXPECT_TRUE(exists("LINK.ACT"));
    EXPECT_EQ(read("target"), "keep");
}

// The answer is the name as spelled on disk, 1a2f.act for base 1A2F, so that a caller can open or
// delete that very file.
TEST_F(station_files, act_spelling_is_found_in_any_case) {
    write("1A2F.HOL", "x");
    write("1a2f.act", "data");
    write("2B04.HOL", "x");
    station_listing listing = list_station();
    EXPECT_EQ(companion_on_disk(listing, "1A2F", "ACT"), "1a2f.act");
    EXPECT_EQ(companion_on_disk(listing, "2B04", "ACT"), std::nullopt);
}

// Hole lists whose bases differ only in letter case each keep to their own
// companions; a lone hole list takes its companion in any case.
TEST_F(station_files, case_twins_keep_to_their_own_companions) {
    struct companion_case {
        const char* base;
        const char* extension;
        std::optional<std::string> found;
    };
    // The twins need a file system that tells letter case apart; on one that does not, the second
    // write of a pair would land in the first file.
    write("AB.HOL", "x");
    write("ab.hol", "x");
    write("AB.ACT", "upper");
    write("ab.act", "lower");
    // Spelled like neither AB nor ab, these could belong to either twin, so neither may take them.
    write("aB.DL", "neither twin's");
    write("Ab.act", "neither twin's");
    write("CD.HOL", "x");
    write("cd.HOL", "x");
    write("cd.Act", "lower base, mixed extension");
    write("EF.HOL", "x");
    write("ef.act", "the only one");
    write("Ef.ACT", "another spelling");
    write("EF.act", "exact base");
    station_listing listing = list_station();
    // CD gets nothing, because the only candidate, cd.Act, has the exact base of its twin cd. EF
    // has no twin and could take any spelling, but EF.act, with the exact base, goes before ef.act
    // and Ef.ACT. The extension's case does not matter in either choice.
    const companion_case cases[] = {
        {"AB", "ACT", "AB.ACT"},  {"ab", "ACT", "ab.act"},     {"AB", "DL", std::nullopt},
        {"ab", "DL", std::nullopt}, {"CD", "ACT", std::nullopt}, {"cd", "ACT", "cd.Act"},
        {"EF", "ACT", "EF.act"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(companion_on_disk(listing, c.base, c.extension), c.found)
            << c.base << "." << c.extension;
    }
}

TEST_F(station_files, dummy_never_replaces_what_is_there) {
    write("1A2F.HOL", "x");
    write("2B04.DL", "received data");
    write("3c15.dl", "lower case");
    ASSERT_EQ(mkdir("4D26.DL", 0755), 0);
    write("target", "keep");
    ASSERT_EQ(symlink("target", "5E37.DL"), 0);
    // A link to nothing: a plain create would follow it and make the file "nowhere", which the
    // last check of this test rules out.
    ASSERT_EQ(symlink("nowhere", "6F48.DL"), 0);
    station_listing listing = list_station();
    // Picks the name as a caller would: the spelling already on disk, or base.DL when there is
    // none. For 3C15 that gives 3c15.dl, so the existing file is kept and no second one appears
    // beside it.
    auto dummy_for = [&](const char* base) {
        return companion_on_disk(listing, base, "DL").value_or(std::string(base) + ".DL");
    };

    EXPECT_EQ(make_dummy_file(dummy_for("1A2F")), dummy_outcome::created);
    EXPECT_EQ(read("1A2F.DL"), "");
    EXPECT_EQ(make_dummy_file(dummy_for("2B04")), dummy_outcome::kept);
    EXPECT_EQ(read("2B04.DL"), "received data");
    EXPECT_EQ(make_dummy_file(dummy_for("3C15")), dummy_outcome::kept);
    EXPECT_FALSE(exists("3C15.DL"));
    EXPECT_EQ(read("3c15.dl"), "lower case");
    // The names are passed directly from here on, so the refusal tested is that of make_dummy_file
    // itself, whatever the listing holds.
    EXPECT_EQ(make_dummy_file("4D26.DL"), dummy_outcome::failed);
    EXPECT_EQ(make_dummy_file("5E37.DL"), dummy_outcome::failed);
    EXPECT_EQ(read("target"), "keep");
    EXPECT_EQ(make_dummy_file("6F48.DL"), dummy_outcome::failed);
    EXPECT_FALSE(exists("nowhere"));
}

// A plain open of a FIFO for reading waits until a writer comes, and none does here, so a blocking
// open would hang this test instead of failing it.
TEST_F(station_files, open_for_reading_refuses_fifos_without_blocking) {
    write("PG.DIR", "x");
    ASSERT_EQ(mkfifo("FIFO.DIR", 0644), 0);
    // Opening a directory read-only succeeds on POSIX systems, so refusing it takes a check of the
    // file type.
    ASSERT_EQ(mkdir("DIR.DIR", 0755), 0);
    ASSERT_EQ(symlink("PG.DIR", "LINK.DIR"), 0);
    auto opens = [](const char* name, link_rule links) {
        std::optional<station_file> file = open_for_reading(name, links);
        if (file) close_file(*file);
        return file.has_value();
    };
    // The link rule matters for links alone: the other names must give the same answer under both.
    for (link_rule links : {link_rule::follow, link_rule::refuse}) {
        EXPECT_TRUE(opens("PG.DIR", links));
        EXPECT_FALSE(opens("FIFO.DIR", links));
        EXPECT_FALSE(opens("DIR.DIR", links));
        EXPECT_FALSE(opens("NONE.DIR", links));
    }
    EXPECT_TRUE(opens("LINK.DIR", link_rule::follow));
    EXPECT_FALSE(opens("LINK.DIR", link_rule::refuse));
}

TEST_F(station_files, an_open_file_tells_when_it_was_modified) {
    write("1A2F.HOL", "x");
    ASSERT_EQ(symlink("1A2F.HOL", "LINK.HOL"), 0);
    // The first entry is the access time and the second the modification time, in seconds and
    // nanoseconds.
    timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, "1A2F.HOL", times, 0), 0);
    // The link gets a time of its own, 5, so that a time taken from the link instead of its target
    // would show. Without AT_SYMLINK_NOFOLLOW the call would overwrite the target's time.
    timespec link_times[2] = {{5, 0}, {5, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, "LINK.HOL", link_times, AT_SYMLINK_NOFOLLOW), 0);
    for (const char* name : {"1A2F.HOL", "LINK.HOL"}) {
        std::optional<station_file> file = open_for_reading(name, link_rule::follow);
        ASSERT_TRUE(file) << name;
        EXPECT_EQ(file->modified, 1000000000) << name << ": the time of the file read";
        close_file(*file);
    }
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
        // Starting a thread takes a while, so the renamer spins on this flag and the rename and
        // the delete begin close together.
        std::atomic<bool> go{false};
        std::thread renamer([&] {
            while (!go) {
            }
            // The delay grows from 0 to 63 turns and starts over, so the rename lands at different
            // points of the delete. The fence keeps the compiler from dropping the empty loop.
            for (int spin = round % 64; spin > 0; --spin) std::atomic_signal_fence(std::memory_order_seq_cst);
            rename("LOCKED", "1A2F.ACT");
        });
        go = true;
        delete_outcome outcome = delete_file("1A2F.ACT");
        // The rename must be over before the folder is looked at, or the file could be missed
        // while it changes names.
        renamer.join();
        // The file is known by its contents, not its name, since the timing decides which name it
        // ends up under.
        bool kept = false;
        for (const std::string& name : names()) kept |= read(name) == "read-only";
        if (!kept) ++lost;
        EXPECT_NE(outcome, delete_outcome::set_aside) << "round " << round;
        // Each round starts from an empty folder; a read-only 1A2F.ACT left behind could stop the
        // next round's write.
        for (const std::string& name : names()) remove_tree(name);
    }
    EXPECT_EQ(lost, 0) << "the read-only file was deleted";
}

}  // namespace
