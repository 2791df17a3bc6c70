// PG.DIR records through the index, the lookup and the directory lines.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>

#include "core/pg_dir.h"
#include "station_writer.h"
#include "support/test_platform.h"

namespace {

// Writes one record byte by byte, at the offsets the receiver uses, so the
// decoder is checked against the layout and not against its own encoder.
struct test_record {
    std::uint32_t number = 0;
    // Signed, unlike the number: the lookup cases store -1 here and expect -1 back.
    std::int32_t length = 0;
    // The offsets in record_bytes leave 40 bytes for the title and 20 for each of the other three.
    // A text that fills its field has no NUL after it.
    std::string title, sender, addressee, keywords;
    std::uint32_t time = 0;
};

// Stores the value with its lowest byte first, so 0x1A2F becomes 2F 1A 00 00. It overwrites four
// bytes in place, so the string must already reach offset + 3.
void put_32(std::string& bytes, std::size_t offset, std::uint32_t value) {
    bytes[offset] = static_cast<char>(value & 0xFF);
    bytes[offset + 1] = static_cast<char>((value >> 8) & 0xFF);
    bytes[offset + 2] = static_cast<char>((value >> 16) & 0xFF);
    bytes[offset + 3] = static_cast<char>((value >> 24) & 0xFF);
}

std::string record_bytes(const test_record& r) {
    // The zero fill supplies the NULs that end texts shorter than their fields.
    std::string bytes(114, '\0');
    put_32(bytes, 0, r.number);
    put_32(bytes, 4, static_cast<std::uint32_t>(r.length));
    bytes.replace(8, r.title.size(), r.title);
    // Replacing as many bytes as the text has keeps the later offsets where they are. A text
    // longer than its field would run into the next one.
    bytes.replace(48, r.sender.size(), r.sender);
    bytes.replace(68, r.addressee.size(), r.addressee);
    bytes.replace(88, r.keywords.size(), r.keywords);
    put_32(bytes, 108, r.time);
    bytes[112] = '\x55';  // unused bytes, never read
    bytes[113] = '\x66';
    // A text running past the end would have lengthened the string. Cutting it keeps joined
    // records at multiples of 114 bytes.
    return bytes.substr(0, 114);
}

// The numbers and lengths both rise by one per record, so a length tells which record was found:
// in records(1, 1200), number 1000 has length 100 + 999 = 1099.
std::string records(std::uint32_t first_number, int count) {
    std::string bytes;
    for (int i = 0; i < count; ++i) {
        bytes += record_bytes({first_number + static_cast<std::uint32_t>(i), 100 + i, "T", "S", "A", "", 0});
    }
    return bytes;
}

// What the page shows for `number`: its lines and directory length.
struct shown_entry {
    std::string lines;
    std::int32_t length;
};

// Takes the same path as a lookup in a real PG.DIR: index all the bytes, find the number, then
// decode the 114 bytes at the entry's offset. The index stays in a local variable so that an entry
// pointing into it remains valid until its offset is used.
std::optional<shown_entry> look_up(const std::string& pg_dir, std::uint32_t number) {
    std::vector<index_entry> index = build_directory_index(pg_dir);
    const index_entry* entry = find_index_entry(index, number);
    if (entry == nullptr) return std::nullopt;
    directory_record record = decode_directory_record(std::string_view(pg_dir).substr(entry->offset, 114));
    return shown_entry{format_directory_lines(record, text_charset::utf8), record.length};
}

// Its time is 2001-09-09 01:46:40 UTC, which the directory lines show as 09/09 01:46, without year
// or seconds.
const test_record kepler{0x1A2F, 5120, "Keplerian elements", "G4ABC", "ALL", "KEPS", 1000000000};

struct lookup_case {
    const char* name;
    std::string pg_dir;
    std::uint32_t number;
    std::optional<std::int32_t> length;  // none: not listed
    std::string lines;                   // checked when listed and not empty
};

// The expected lines fix the columns: addressee and sender are right-aligned in 8 and cut there
// (VK2XYZ/MOB shows as VK2XYZ/M), and the title is padded or cut to 39 although its field holds
// 40. An empty keywords field drops its line, while an empty title keeps its own.
TEST(directory_index, lookup_and_lines) {
    std::string forty = "0123456789012345678901234567890123456789";
    // clang-format off
    const lookup_case cases[] = {
        {"empty PG.DIR", "", 0x1A2F, std::nullopt, ""},
        {"unlisted number", records(1, 3), 0x1A2F, std::nullopt, ""},
        {"a full record",
         record_bytes(kepler),
         0x1A2F,
         5120,
         "         To:      ALL\n"
         "       From:    G4ABC\n"
         "       Time: 09/09 01:46\n"
         "      Title: Keplerian elements                     \n"
         "   Keywords: KEPS               \n"},
        {"the last record matched", records(1, 3) + record_bytes(kepler), 0x1A2F, 5120, ""},
        {"empty keywords: four lines",
         record_bytes({7, 1, "X", "S", "A", "", 0}),
         7,
         1,
         "         To:        A\n"
         "       From:        S\n"
         "       Time: 01/01 00:00\n"
         "      Title: X                                      \n"},
        {"40-character title without NUL",
         record_bytes({7, 1, forty, "S", "A", "", 0}),
         7,
         1,
         "         To:        A\n"
         "       From:        S\n"
         "       Time: 01/01 00:00\n"
         "      Title: " + forty.substr(0, 39) + "\n"},
        {"sender of 10 and addressee of 5",
         record_bytes({7, 1, "", "VK2XYZ/MOB", "W1ABC", "", 4294967295u}),
         7,
         1,
         "         To:    W1ABC\n"
         "       From: VK2XYZ/M\n"
         "       Time: 02/07 06:28\n"
         "      Title:                                        \n"},
        {"1000th record of 1200 found", records(1, 1200), 1000, 100 + 999, ""},
        {"1001st record of 1200 not indexed", records(1, 1200), 1001, std::nullopt, ""},
        {"10 records and 50 bytes more", records(1, 10) + std::string(50, '\x01'), 10, 109, ""},
        {"first equal entry wins", record_bytes({9, 111, "", "", "", "", 0}) +
                                       record_bytes({9, 222, "", "", "", "", 0}),
         9, 111, ""},
        {"little-endian length", record_bytes({0xDEADBEEF, -1, "", "", "", "", 0}), 0xDEADBEEF, -1,
         ""},
    };
    // clang-format on
    for (const auto& c : cases) {
        std::optional<shown_entry> shown = look_up(c.pg_dir, c.number);
        // Both must agree on whether the number is listed before either optional is read below. A
        // mismatch ends the test here.
        ASSERT_EQ(shown.has_value(), c.length.has_value()) << c.name;
        if (!shown) continue;
        EXPECT_EQ(shown->length, *c.length) << c.name;
        if (!c.lines.empty()) {
            EXPECT_EQ(shown->lines, c.lines) << c.name;
        }
    }
}

TEST(directory_index, ten_records_and_a_piece_make_ten_entries) {
    // Ten records take 1140 bytes; the 50 left over are too few for another and add no entry. The
    // next check meets the limit of 1000 entries.
    EXPECT_EQ(build_directory_index(records(1, 10) + std::string(50, 'x')).size(), 10u);
    EXPECT_EQ(build_directory_index(records(1, 1200)).size(), 1000u);
    EXPECT_TRUE(build_directory_index("").empty());
}

// Control bytes each become one "?", and byte 0x9B shows as the cent sign. That sign takes two
// bytes in UTF-8 but one column, so the padding has to count characters: 16 shown and 23 spaces
// make the title's 39. The title literal is split after \x9b because a hex escape would otherwise
// take in the following 2.
TEST(directory_index, untrusted_text_keeps_the_columns) {
    // clang-format off
    std::string title = "A\x1b]0;owned\x07\x9b" "2J\rB";
    // clang-format on
    std::optional<shown_entry> shown =
        look_up(record_bytes({7, 1, title, "\x1b[H", "\x08\x08", "\x1b[31m", 0}), 7);
    ASSERT_TRUE(shown);
    // clang-format off
    EXPECT_EQ(shown->lines,
              "         To:       ??\n"
              "       From:      ?[H\n"
              "       Time: 01/01 00:00\n"
              "      Title: A?]0;owned?\u00a2" "2J?B                       \n"
              "   Keywords: ?[31m              \n");
    // clang-format on
    EXPECT_EQ(shown->lines.find('\x1b'), std::string::npos);
}

// Runs each test under the zone given as its parameter and puts the process's own TZ back
// afterwards, so that tests run later in the same process are not affected.
class record_time_in_zone : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        const char* old = std::getenv("TZ");
        // Copied before TZ changes, since changing the environment may invalidate the pointer from
        // getenv. No value means that TZ was unset, which differs from set but empty.
        saved = old ? std::optional<std::string>(old) : std::nullopt;
        set_environment("TZ", GetParam());
        // Makes the C library take up the new TZ; without it, local time conversions could go on
        // using the previous zone.
        tzset();
    }
    void TearDown() override {
        set_environment("TZ", saved);
        tzset();
    }
    std::optional<std::string> saved;
};

// A conversion that used local time would show here: under KIT-14, which is 14 hours ahead of UTC,
// time 0 would read 01/01 14:00.
TEST_P(record_time_in_zone, is_shown_in_utc_over_the_whole_range) {
    EXPECT_EQ(format_record_time(0), "01/01 00:00");
    EXPECT_EQ(format_record_time(1000000000), "09/09 01:46");
    EXPECT_EQ(format_record_time(4294967295u), "02/07 06:28");
    EXPECT_EQ(format_record_time(315532799), "12/31 23:59");  // just before 1980
}

// Against the C library's own calendar, a day at a time over the whole range
// of the record's time field.
TEST(civil_date_from_days, agrees_with_the_c_library) {
    // The last day is 4294967295 / 86400 = 49710, which is 2106-02-07.
    for (std::int64_t days = 0; days <= 4294967295ll / 86400; ++days) {
        std::time_t time = static_cast<std::time_t>(days * 86400);
        // gmtime returns a pointer to storage that later calls may overwrite, so the fields are
        // copied at once.
        std::tm fields = *std::gmtime(&time);
        civil_date date = civil_date_from_days(days);
        ASSERT_EQ(date.year, fields.tm_year + 1900) << "day " << days;
        ASSERT_EQ(date.month, fields.tm_mon + 1) << "day " << days;
        ASSERT_EQ(date.day, fields.tm_mday) << "day " << days;
    }
}

// Times before 1970 must round down to their day: -1 is the last second of 1969-12-31, not a
// negative time on day 0. Results stay within the years 0000 to 9999, so one second past the end
// of 9999 still shows that last second, and the extreme 64-bit values give the two ends.
TEST(format_iso_time, utc_seconds_in_iso_8601) {
    struct iso_case {
        std::int64_t seconds;
        const char* shown;
    };
    // clang-format off
    const iso_case cases[] = {
        {0, "1970-01-01T00:00:00Z"},
        {1000000000, "2001-09-09T01:46:40Z"},
        {951782400, "2000-02-29T00:00:00Z"},
        {4294967295ll, "2106-02-07T06:28:15Z"},
        {-1, "1969-12-31T23:59:59Z"},
        {-86401, "1969-12-30T23:59:59Z"},
        {253402300799ll, "9999-12-31T23:59:59Z"},
        {253402300800ll, "9999-12-31T23:59:59Z"},
        {-62167219200ll, "0000-01-01T00:00:00Z"},
        {INT64_MIN, "0000-01-01T00:00:00Z"},
        {INT64_MAX, "9999-12-31T23:59:59Z"},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(format_iso_time(c.seconds), c.shown) << c.seconds;
}

// Against the C library, an odd number of seconds apart across both sides
// of 1970, so that every time of day and many dates are met.
TEST(format_iso_time, agrees_with_the_c_library) {
    // The range runs from 1843 to 2223, inside the years that are shown unclamped. A step is 88
    // days and 14:12:01, so the time of day shifts each time.
    for (std::int64_t seconds = -4000000000ll; seconds <= 8000000000ll; seconds += 7654321) {
        std::time_t time = static_cast<std::time_t>(seconds);
        const std::tm* fields = std::gmtime(&time);
        if (fields == nullptr) continue;  // before 1970, where a C library may not go
        char expected[32];
        std::strftime(expected, sizeof expected, "%Y-%m-%dT%H:%M:%SZ", fields);
        ASSERT_EQ(format_iso_time(seconds), expected) << seconds;
    }
}

// The sender fills all 20 bytes, so the field's size has to end the text; reading on for a NUL
// would run into the addressee.
TEST(field_text, ends_at_the_first_nul_or_the_field) {
    directory_record record = make_directory_record(1, 0, "Title", std::string(20, 'F'), "", "", 0);
    EXPECT_EQ(field_text(record.title), "Title");
    EXPECT_EQ(field_text(record.sender), std::string(20, 'F'));
    EXPECT_EQ(field_text(record.addressee), "");
}

// In these POSIX forms the sign counts west of Greenwich: KIT-14 is ahead of UTC and HST10 is
// behind it.
INSTANTIATE_TEST_SUITE_P(zones, record_time_in_zone,
                         ::testing::Values("UTC0", "KIT-14", "HST10", "Pacific/Kiritimati"));

TEST(directory_record, encodes_what_it_decodes) {
    directory_record record =
        make_directory_record(0x01020304, -5, "title", "from", "to", "keys", 0xA0B0C0D0);
    std::string bytes = encode_directory_record(record);
    ASSERT_EQ(bytes.size(), 114u);
    // Written out by hand to fix the byte order: the number's lowest byte comes first, and -5 is
    // FB FF FF FF in two's complement.
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x04\x03\x02\x01\xfb\xff\xff\xff", 8));
    // The last two bytes are compared apart, because record_bytes fills them with 0x55 and 0x66
    // while the encoder writes zeros.
    EXPECT_EQ(bytes,
              record_bytes({0x01020304, -5, "title", "from", "to", "keys", 0xA0B0C0D0}).substr(0, 112) +
                  std::string(2, '\0'));
}

}  // namespace
