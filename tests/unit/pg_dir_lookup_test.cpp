// The run's directory index: PG.DIR read from a real station directory,
// held open, and one record fetched from it at a time.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "program/pg_dir_lookup.h"
#include "station_writer.h"
#include "support/temp_station.h"
#include "support/test_platform.h"

namespace {

using pg_dir_lookup = temp_station;

std::string record_bytes(std::uint32_t file_number, const char* title) {
    return encode_directory_record(make_directory_record(file_number, 5120, title, "G4ABC", "ALL", "", 0));
}

std::optional<std::string> title_of(const directory_index& index, std::uint32_t file_number) {
    std::optional<directory_record> record =
        fetch_directory_record(index, file_number, platform_file_system());
    if (!record) return std::nullopt;
    return std::string(field_text(record->title));
}

// Each record is found by its file number, the first of two with the same
// number; a number PG.DIR does not list has none, and a piece of a record
// at the end is no record.
TEST_F(pg_dir_lookup, fetches_each_record_by_its_file_number) {
    write("PG.DIR", record_bytes(0x1A2F, "Keps") + record_bytes(0x2B04, "News") +
                        record_bytes(0x1A2F, "Later") + record_bytes(0x3C15, "Cut").substr(0, 100));
    directory_index index;
    ASSERT_EQ(load_directory_index(index, platform_file_system()), directory_load::loaded);
    EXPECT_EQ(title_of(index, 0x1A2F), "Keps");
    EXPECT_EQ(title_of(index, 0x2B04), "News");
    EXPECT_EQ(title_of(index, 0x3C15), std::nullopt);
    EXPECT_EQ(title_of(index, 0x4D26), std::nullopt);
    EXPECT_EQ(directory_load_message(directory_load::loaded), "");
}

// Only the first directory_index_capacity records are indexed: a file
// recorded further on has no record, as in the receiver's own tools.
TEST_F(pg_dir_lookup, indexes_only_the_first_records) {
    std::string bytes;
    for (std::uint32_t number = 1; number <= directory_index_capacity + 1; ++number) {
        bytes += record_bytes(number, "T");
    }
    write("PG.DIR", bytes);
    directory_index index;
    ASSERT_EQ(load_directory_index(index, platform_file_system()), directory_load::loaded);
    EXPECT_EQ(title_of(index, directory_index_capacity), "T");
    EXPECT_EQ(title_of(index, directory_index_capacity + 1), std::nullopt);
}

// A record is read where the index placed it, when it is fetched: one that
// now holds another file's number (PG.DIR rewritten since) is none.
TEST_F(pg_dir_lookup, a_record_rewritten_since_the_load_is_none) {
    write("PG.DIR", record_bytes(0x1A2F, "Keps") + record_bytes(0x2B04, "News"));
    directory_index index;
    ASSERT_EQ(load_directory_index(index, platform_file_system()), directory_load::loaded);
    write("PG.DIR", record_bytes(0x1A2F, "Keps") + record_bytes(0x5E37, "Other"));
    EXPECT_EQ(title_of(index, 0x1A2F), "Keps");
    EXPECT_EQ(title_of(index, 0x2B04), std::nullopt);
}

// Without a regular PG.DIR the index stays empty and the run goes on,
// saying so; an empty PG.DIR loads and lists nothing.
TEST_F(pg_dir_lookup, no_pg_dir_is_an_empty_index) {
    directory_index index;
    EXPECT_EQ(load_directory_index(index, platform_file_system()), directory_load::not_opened);
    EXPECT_TRUE(index.entries.empty());
    EXPECT_EQ(title_of(index, 0x1A2F), std::nullopt);
    EXPECT_EQ(directory_load_message(directory_load::not_opened), "Can't open PG.DIR.\n");
    EXPECT_EQ(directory_load_message(directory_load::read_error), "Error reading PG.DIR.\n");
    if (make_directory("PG.DIR")) {
        directory_index of_a_directory;
        EXPECT_EQ(load_directory_index(of_a_directory, platform_file_system()), directory_load::not_opened);
        remove_tree("PG.DIR");
    }
    write("PG.DIR", "");
    directory_index empty;
    EXPECT_EQ(load_directory_index(empty, platform_file_system()), directory_load::loaded);
    EXPECT_TRUE(empty.entries.empty());
}

}  // namespace
