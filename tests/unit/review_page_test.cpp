// One review page, run inside the test process on a station held in
// memory: what each choice returns, touches and shows.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "program/review_page.h"
#include "support/memory_station.h"
#include "support/temp_station.h"

namespace {

// Runs one review page at a time against a station in memory and checks the returned outcome, the
// number of keys consumed, the files left and chosen screen rows. A table row carries a layout
// function, the keys to queue and the results expected; the fixture owns the station that the
// layout fills and the page then works on. The order matters: files are laid out first, then
// listed, then the keys are queued, and only then does the page run on the first hole list of that
// listing.
struct page_case {
    const char* name;
    std::function<void(memory_file_system&)> lay_out;
    std::string keys;
    page_outcome outcome;
    int keys_read;
    std::map<std::string, std::string> files_after;
    std::map<int, std::string> rows;  // screen row -> text
};

// Shared by the cases that end without an error message. Row 21 is left out, so its text is not
// checked.
const std::map<int, std::string> menu_rows = {
    {17, "         <C>ontinue to receive this file (TOMRIX does nothing)"},
    {18, "         <D>elete this partially received file"},
    {19, "         <F>ake out NEXIL with a dummy .DL file"},
    {20, "         <Q>uit TOMRIX"},
    {22, "         C D F Q :"},
};

// The station, the console and the clock in memory; a table's case starts
// from a fresh one.
class review_page : public testing::Test {
  protected:
    std::unique_ptr<memory_station> station = std::make_unique<memory_station>();

    // One test runs the whole table, so without this the files of one case would still be there in
    // the next. References into the old station dangle afterwards.
    void clear_station() { station = std::make_unique<memory_station>(); }
    void write(const std::string& name, const std::string& bytes) { station->files.add_file(name, bytes); }
    bool exists(const std::string& name) { return station->files.find(name) != nullptr; }
};

// The failing cases fix the order of the steps. D on a read-only hole list leaves the act file
// alone, while D on a read-only act file has already removed the hole list. F makes the dummy
// first: if that fails, the hole list stays. An error waits for one more key, so "dz" reads 2 keys
// where a plain "f" reads 1.
TEST_F(review_page, each_choice_returns_its_outcome) {
    const std::string h = hole_text;
    using lay_out = std::function<void(memory_file_system&)>;
    // 1A2F.HOL, read-only or not, and `then`.
    auto hole_list = [](bool read_only, lay_out then) {
        // Both values are captured by copy because the returned function runs after this call has
        // ended, when references to its parameters would dangle.
        return [read_only, then](memory_file_system& f) {
            if (read_only) {
                f.add_read_only_file("1A2F.HOL", hole_text);
            } else {
                f.add_file("1A2F.HOL", hole_text);
            }
            then(f);
        };
    };
    auto act = [](const char* name) { return [name](memory_file_system& f) { f.add_file(name, "a"); }; };
    auto nothing = [](memory_file_system&) {};
    // clang-format off
    const page_case cases[] = {
        {"C", hole_list(false, act("1A2F.ACT")), "c", page_outcome::continued, 1,
         {{"1A2F.HOL", h}, {"1A2F.ACT", "a"}}, menu_rows},
        {"other keys, then D", hole_list(false, act("1a2f.act")), "x\x80" "d", page_outcome::deleted, 3, {},
         menu_rows},
        {"D refused", hole_list(true, act("1A2F.ACT")), "dz", page_outcome::delete_failed, 2,
         {{"1A2F.HOL", h}, {"1A2F.ACT", "a"}},
         {{23, "Couldn't delete hole file! (read-only)"}, {24, "Hit any key to continue ..."}}},
        {"D with a read-only act file",
         hole_list(false, [](memory_file_system& f) { f.add_read_only_file("1A2F.ACT", "a"); }), "dz",
         page_outcome::delete_failed, 2, {{"1A2F.ACT", "a"}},
         {{23, "Couldn't delete .ACT file! (read-only)"}, {24, "Hit any key to continue ..."}}},
        {"D where the act name is a directory",
         hole_list(false, [](memory_file_system& f) { f.add_directory("1A2F.ACT"); }), "dz",
         page_outcome::delete_failed, 2, {{"1A2F.ACT", "<dir>"}},
         {{23, "Couldn't delete .ACT file! (not a regular file)"}, {24, "Hit any key to continue ..."}}},
        {"F", hole_list(false, act("1A2F.ACT")), "f", page_outcome::faked_out, 1, {{"1A2F.DL", ""}}, menu_rows},
        {"F whose deletion is refused still counts", hole_list(true, nothing), "fz", page_outcome::faked_out, 2,
         {{"1A2F.HOL", h}, {"1A2F.DL", ""}}, {{23, "Couldn't delete hole file! (read-only)"}}},
        {"F refused", hole_list(false, [](memory_file_system& f) { f.add_directory("1A2F.DL"); }), "fz",
         page_outcome::fake_out_failed, 2, {{"1A2F.HOL", h}, {"1A2F.DL", "<dir>"}},
         {{23, "Couldn't create fake .DL file! (not a regular file)"}}},
        {"F where the dummy's name is a symbolic link",
         hole_list(false, [](memory_file_system& f) {
             f.add_file("TARGET", "keep");
             // With TARGET still holding "keep" afterwards, the case shows that F neither writes
             // through the link nor replaces it.
             f.add_symbolic_link("1A2F.DL", "TARGET");
         }), "fz", page_outcome::fake_out_failed, 2,
         {{"1A2F.HOL", h}, {"TARGET", "keep"}, {"1A2F.DL", "-> TARGET"}},
         {{23, "Couldn't create fake .DL file! (not a regular file)"}}},
        {"Q", hole_list(false, nothing), "q", page_outcome::quit, 1, {{"1A2F.HOL", h}}, menu_rows},
        {"end of key input", hole_list(false, nothing), "", page_outcome::quit, 0, {{"1A2F.HOL", h}}, menu_rows},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clear_station();
        c.lay_out(station->files);
        // Taken after the layout, since the listing is what supplies the hole list to the page.
        station_listing listing = station->files.list_station();
        // Left empty, so no record for 1A2F is found and row 8 shows -1 as the length from PG.DIR.
        directory_index index;
        station->screen.reset(c.keys);
        EXPECT_EQ(review_hole_file(listing.hole_lists.at(0), listing, index, "", station->context).outcome,
                  c.outcome);
        EXPECT_EQ(station->screen.keys_read(), c.keys_read);
        EXPECT_EQ(station->screen.row(7), "File Number: 1A2F");
        EXPECT_EQ(station->screen.row(8), "     Length: 2000  (PG.DIR said -1)");
        for (const auto& [row, text] : c.rows) EXPECT_EQ(station->screen.row(row), text) << "row " << row;
        // The whole map is compared, so a file left over fails the case just as a missing one
        // does.
        EXPECT_EQ(station->files.contents(), c.files_after);
    }
}

TEST_F(review_page, a_name_without_a_number_is_skipped_without_a_key) {
    write("XYZ.HOL", hole_text);
    station_listing listing = station->files.list_station();
    directory_index index;
    // A D is queued on purpose: if the page read a key here, the count would be 1 and the file
    // could be deleted.
    station->screen.reset("d");
    EXPECT_EQ(review_hole_file(listing.hole_lists.at(0), listing, index, "", station->context).outcome,
              page_outcome::skipped);
    EXPECT_EQ(station->screen.keys_read(), 0);
    EXPECT_EQ(station->screen.row(7), "What's this?  A non-numeric filename (XYZ)?  Ignored.");
    EXPECT_TRUE(exists("XYZ.HOL"));
}

}  // namespace
