// Decoding and formatting of PG.DIR records.
#include "core/pg_dir.h"

#include <algorithm>
#include <chrono>

#include "core/time_units.h"

namespace {

std::uint32_t little_endian_32(std::string_view bytes, std::size_t offset) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[offset + i])) << (8 * i);
    }
    return value;
}

template <std::size_t size>
std::array<char, size> text_field(std::string_view bytes, std::size_t offset) {
    std::array<char, size> field{};
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), size, field.begin());
    return field;
}

template <std::size_t size>
std::string_view view(const std::array<char, size>& field) {
    return {field.data(), size};
}

// Writes `value` as its last `count` decimal digits at `at` in `text`,
// with leading zeros.
void put_digits(std::string& text, std::size_t at, std::int64_t value, std::size_t count) {
    for (std::size_t i = count; i-- > 0; value /= 10) text[at + i] = static_cast<char>('0' + value % 10);
}

}  // namespace

directory_record decode_directory_record(std::string_view bytes) {
    return {
        little_endian_32(bytes, 0),   static_cast<std::int32_t>(little_endian_32(bytes, 4)),
        text_field<40>(bytes, 8),     text_field<20>(bytes, 48),
        text_field<20>(bytes, 68),    text_field<20>(bytes, 88),
        little_endian_32(bytes, 108),
    };
}

std::optional<directory_record> decode_record_of(std::string_view bytes, std::uint32_t file_number) {
    if (bytes.size() < directory_record_size) return std::nullopt;
    directory_record record = decode_directory_record(bytes);
    if (record.file_number != file_number) return std::nullopt;
    return record;
}

std::vector<index_entry> build_directory_index(std::string_view bytes) {
    std::vector<index_entry> index;
    std::size_t records = std::min(bytes.size() / directory_record_size, directory_index_capacity);
    index.reserve(records);
    for (std::size_t i = 0; i < records; ++i) {
        std::size_t offset = i * directory_record_size;
        index.push_back({little_endian_32(bytes, offset), static_cast<std::uint32_t>(offset)});
    }
    return index;
}

const index_entry* find_index_entry(const std::vector<index_entry>& index, std::uint32_t file_number) {
    auto found = std::find_if(index.begin(), index.end(),
                              [&](const index_entry& entry) { return entry.file_number == file_number; });
    return found == index.end() ? nullptr : &*found;
}

civil_date civil_date_from_days(std::int64_t days) {
    using namespace std::chrono;
    year_month_day date{sys_days{std::chrono::days{days}}};
    return {static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
            static_cast<int>(static_cast<unsigned>(date.day()))};
}

std::string format_record_time(std::uint32_t seconds) {
    civil_date date = civil_date_from_days(seconds / seconds_per_day);
    std::int64_t of_day = seconds % seconds_per_day;
    // MM/DD HH:MM, written by hand: every page with a directory entry shows
    // one, and each part is two digits.
    std::string text = "00/00 00:00";
    put_digits(text, 0, date.month, 2);
    put_digits(text, 3, date.day, 2);
    put_digits(text, 6, of_day / seconds_per_hour, 2);
    put_digits(text, 9, of_day / seconds_per_minute % 60, 2);
    return text;
}

std::string format_iso_time(std::int64_t seconds) {
    constexpr std::int64_t first = -62167219200;  // 0000-01-01T00:00:00Z
    constexpr std::int64_t last = 253402300799;   // 9999-12-31T23:59:59Z
    seconds = std::clamp(seconds, first, last);
    std::int64_t days = seconds / seconds_per_day;
    std::int64_t of_day = seconds % seconds_per_day;
    if (of_day < 0) {
        of_day += seconds_per_day;
        --days;
    }
    civil_date date = civil_date_from_days(days);
    // The year is 0 to 9999, the rest two digits each.
    std::string text = "0000-00-00T00:00:00Z";
    put_digits(text, 0, date.year, 4);
    put_digits(text, 5, date.month, 2);
    put_digits(text, 8, date.day, 2);
    put_digits(text, 11, of_day / seconds_per_hour, 2);
    put_digits(text, 14, of_day / seconds_per_minute % 60, 2);
    put_digits(text, 17, of_day % seconds_per_minute, 2);
    return text;
}

std::string format_directory_lines(const directory_record& record, text_charset charset) {
    std::string time_text = format_record_time(record.time);
    // Each line appended in place: no line is made apart first.
    std::string lines;
    lines.reserve(256);
    auto add_line = [&](std::string_view label, std::string_view value) {
        lines += label;
        lines += value;
        lines += '\n';
    };
    add_line("         To: ", fit_field(view(record.addressee), 8, text_align::right, charset));
    add_line("       From: ", fit_field(view(record.sender), 8, text_align::right, charset));
    lines += "       Time: ";
    lines.append(11 - std::min<std::size_t>(11, time_text.size()), ' ');
    add_line({}, time_text);
    add_line("      Title: ", fit_field(view(record.title), 39, text_align::left, charset));
    if (record.keywords[0] != '\0') {
        add_line("   Keywords: ", fit_field(view(record.keywords), 19, text_align::left, charset));
    }
    return lines;
}
