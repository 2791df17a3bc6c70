// PG.DIR, the receiver's directory: fixed records of 114 bytes, little-endian,
// one per broadcast file. Decoding a record and formatting its lines.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/display_text.h"

constexpr std::size_t directory_record_size = 114;
// Only the first 1000 records are ever indexed, as in the receiver's own
// tools: a file recorded further on shows no directory lines.
constexpr std::size_t directory_index_capacity = 1000;

struct directory_record {
    std::uint32_t file_number;
    std::int32_t length;  // in bytes; the directory length
    std::array<char, 40> title;
    std::array<char, 20> sender;
    std::array<char, 20> addressee;
    std::array<char, 20> keywords;
    std::uint32_t time;  // seconds since 1970-01-01 00:00:00 UTC
};

// `bytes` holds at least directory_record_size bytes.
directory_record decode_directory_record(std::string_view bytes);

// The record of `file_number` in `bytes`, read where the index placed it;
// none when fewer than directory_record_size bytes came or the record now
// holds another file's number (PG.DIR was rewritten since it was indexed).
std::optional<directory_record> decode_record_of(std::string_view bytes, std::uint32_t file_number);

struct index_entry {
    std::uint32_t file_number;
    std::uint32_t offset;  // where its record starts in PG.DIR
};

// The index of the first directory_index_capacity whole records in `bytes`
// (the start of PG.DIR); a trailing piece of a record is ignored.
std::vector<index_entry> build_directory_index(std::string_view bytes);

// The first entry for `file_number`, or nullptr.
const index_entry* find_index_entry(const std::vector<index_entry>& index, std::uint32_t file_number);

struct civil_date {
    int year;
    int month;  // 1 to 12
    int day;    // 1 to 31
};

// The calendar date `days` days after 1970-01-01 (before it when negative),
// in the proleptic Gregorian calendar.
civil_date civil_date_from_days(std::int64_t days);

// "MM/DD hh:mm" in UTC, whatever the local time zone.
std::string format_record_time(std::uint32_t seconds);

// ISO 8601 in UTC, "YYYY-MM-DDThh:mm:ssZ", for `seconds` since 1970-01-01
// (before it when negative); times outside the years 0 to 9999 are shown as
// the nearest end of that range.
std::string format_iso_time(std::int64_t seconds);

// A text field of a record as far as it goes: up to its first NUL.
template <std::size_t size>
std::string_view field_text(const std::array<char, size>& field) {
    std::string_view text(field.data(), size);
    return text.substr(0, text.find('\0'));
}

// The To, From, Time and Title lines, and Keywords when there are any,
// each ending in "\n", labels ending with their colon in column 12.
std::string format_directory_lines(const directory_record& record, text_charset charset);
