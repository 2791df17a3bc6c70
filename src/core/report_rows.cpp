// The rows of the station report in its three formats: plain functions of
// the facts that the page's code fetched.
#include "core/report_rows.h"

#include <algorithm>
#include <array>
#include <vector>

#include "core/pg_dir.h"
#include "core/time_units.h"
#include "core/utf8.h"

namespace {

// Only json_value looks at this, to choose between quotes, bare digits and true or false; tsv_row
// writes the string whatever its kind.
enum class field_kind { text, number, flag };

struct report_field {
    const char* key;
    field_kind kind;
    // In tsv as it stands (a flag as yes or no); none: empty in tsv, null
    // in json.
    std::optional<std::string> value;
};

// Must match the number of initializers in report_fields: one more would not compile, one fewer
// would leave a last field with a null key, which the tsv header and json_row both read as a
// string.
constexpr std::size_t field_count = 16;

std::optional<std::string> number(const std::optional<std::int32_t>& value) {
    if (!value) return std::nullopt;
    return std::to_string(*value);
}

// The pointer to member lets one function read the 40-character title and the 20-character fields,
// since `size` is deduced from it. Without a record the value is none, so json says null.
template <std::size_t size>
std::optional<std::string> record_text(const page_facts& facts,
                                       std::array<char, size> directory_record::*field,
                                       text_charset charset) {
    if (!facts.record) return std::nullopt;
    return display_text(field_text((*facts.record).*field), charset);
}

// The lone act file is tested first: its facts tell only when it was modified, so the next test
// would call it non_numeric.
const char* status_word(const report_row& row) {
    if (row.lone_act_file) return "act_only";
    if (!row.facts.names.file_number) return "non_numeric";
    return row.facts.holes ? "ok" : "unreadable";
}

// The figures the page's status lines show; none for a name without a
// file number, which gets no page.
status_figures figures_of(const page_facts& facts) {
    if (!facts.names.file_number) return {};
    return status_figures_of(facts.holes, directory_length_of(facts));
}

// directory_length_of says -1 when there is no length; as none it becomes an empty tsv column,
// null in json and a dash in text.
std::optional<std::int32_t> directory_length(const page_facts& facts) {
    std::int32_t length = directory_length_of(facts);
    if (length == -1) return std::nullopt;
    return length;
}

// Every fact of a row, in the order of the tsv columns and json keys.
std::array<report_field, field_count> report_fields(const report_row& row, text_charset charset) {
    const page_facts& facts = row.facts;
    status_figures figures = figures_of(facts);
    std::optional<std::int32_t> own_length;
    if (figures.form == status_form::header) own_length = figures.length;
    std::optional<std::string> file_number;
    // The base name rather than the parsed number: its digits are hexadecimal, so it goes out as
    // text and keeps its leading zeros.
    if (facts.names.file_number) file_number = display_text(facts.names.base, charset);
    std::optional<std::string> modified, uploaded;
    if (facts.modified) modified = format_iso_time(*facts.modified);
    // The record's time is unsigned, so widening it to 64 bits keeps dates after January 2038
    // positive.
    if (facts.record) uploaded = format_iso_time(facts.record->time);
    std::optional<std::string> received = number(figures.received);
    // A lone act file has no hole list to count from, so its size stands in for the bytes
    // received. The size has 64 bits, too wide for number().
    if (row.lone_act_file && row.size) received = std::to_string(*row.size);
    using k = field_kind;
    // The tsv header takes its keys from this same list, so a field added or moved here changes
    // header and rows together.
    return {{
        {"name", k::text, display_text(row.name, charset)},
        {"name_exact", k::flag, is_printable_ascii(row.name) ? "yes" : "no"},
        {"file_number", k::text, file_number},
        {"status", k::text, status_word(row)},
        {"modified", k::text, modified},
        {"hole_list_length", k::number, number(own_length)},
        {"directory_length", k::number, number(directory_length(facts))},
        {"bytes_received", k::number, received},
        {"bytes_missing", k::number, number(figures.missing)},
        {"percent_complete", k::number, number(figures.percent)},
        {"holes", k::number, number(figures.hole_count)},
        {"uploaded", k::text, uploaded},
        {"from", k::text, record_text(facts, &directory_record::sender, charset)},
        {"to", k::text, record_text(facts, &directory_record::addressee, charset)},
        {"title", k::text, record_text(facts, &directory_record::title, charset)},
        {"keywords", k::text, record_text(facts, &directory_record::keywords, charset)},
    }};
}

std::string tsv_row(const report_row& row, text_charset charset) {
    std::string line;
    for (const report_field& field : report_fields(row, charset)) {
        // An empty line means "first field" only because the name comes first and is not empty; an
        // empty first value would lose its tab and shift the whole row by one column.
        if (!line.empty()) line += '\t';
        line += field.value.value_or("");
    }
    return line + "\n";
}

std::string json_value(const report_field& field) {
    if (!field.value) return "null";
    switch (field.kind) {
        case field_kind::text: return json_string(*field.value);
        case field_kind::number: return *field.value;
        case field_kind::flag: return *field.value == "yes" ? "true" : "false";
    }
    return "null";
}

std::string json_row(const report_row& row, text_charset charset) {
    std::string object = "{";
    for (const report_field& field : report_fields(row, charset)) {
        // The opening brace already counts as one character, so only a longer object needs a
        // comma.
        if (object.size() > 1) object += ", ";
        object += json_string(field.key) + ": " + json_value(field);
    }
    return object + "}";
}

// The text columns: name, done, holes, directory length, age, and the title
// in what is left of 80 columns.
constexpr std::size_t text_width = 80;
// A short name of 12 characters and its "*" fill 13 columns, and "non-numeric" fills 11. With a
// space between columns the five take 13+1+11+1+6+1+11+1+5 = 50.
constexpr std::size_t name_width = 13, done_width = 11, holes_width = 6, length_width = 11, age_width = 5;

void add_column(std::string& line, std::string_view text, std::size_t width, text_align align) {
    if (!line.empty()) line += ' ';
    line += pad_to_width(text, width, align);
}

// Tests in the same order as status_word, so that text and the other formats agree on a row's
// state.
std::string done_text(const report_row& row, const status_figures& figures) {
    if (row.lone_act_file) return "act only";
    if (!row.facts.names.file_number) return "non-numeric";
    if (!row.facts.holes) return "unreadable";
    if (figures.percent) return std::to_string(*figures.percent) + "%";
    // Read unchecked: this relies on status_figures_of giving the bytes received whenever a
    // readable hole list has no percentage.
    return std::to_string(*figures.received) + " B";
}

std::string text_row(const report_row& row, text_charset charset, std::int64_t now) {
    const page_facts& facts = row.facts;
    status_figures figures = figures_of(facts);
    std::string line;
    // The "*" marks a name with bytes other than printable ASCII, which may not be shown as it is
    // on disk; tsv and json say the same with name_exact.
    add_column(line, display_text(row.name, charset) + (is_printable_ascii(row.name) ? "" : "*"), name_width,
               text_align::left);
    add_column(line, done_text(row, figures), done_width, text_align::right);
    add_column(line, figures.hole_count ? std::to_string(*figures.hole_count) : "", holes_width,
               text_align::right);
    std::optional<std::int32_t> length = directory_length(facts);
    add_column(line, length ? std::to_string(*length) : "-", length_width, text_align::right);
    add_column(line, facts.modified ? format_age(now - *facts.modified) : "", age_width, text_align::right);
    if (facts.record) {
        // After 50 columns and a space, 80 - 51 leaves 29 for the title. The min keeps the
        // unsigned subtraction from wrapping when the line is already too long: the room is then
        // 0.
        std::size_t room = text_width - std::min(text_width, utf8_columns(line) + 1);
        line += ' ' + cut_at_word(display_text(field_text(facts.record->title), charset), room, "...");
    }
    // Blank columns and an empty title leave padding at the end of the line.
    line.erase(line.find_last_not_of(' ') + 1);
    return line + "\n";
}

}  // namespace

std::string format_report_header(report_format format) {
    switch (format) {
        case report_format::text: {
            std::string line;
            add_column(line, "NAME", name_width, text_align::left);
            add_column(line, "DONE", done_width, text_align::right);
            add_column(line, "HOLES", holes_width, text_align::right);
            add_column(line, "DIR LENGTH", length_width, text_align::right);
            add_column(line, "AGE", age_width, text_align::right);
            return line + " TITLE\n";
        }
        case report_format::tsv: {
            std::string line;
            // An empty row will do, as only the keys are read.
            for (const report_field& field : report_fields({}, text_charset::ascii)) {
                if (!line.empty()) line += '\t';
                line += field.key;
            }
            return line + "\n";
        }
        case report_format::json: return "[\n";
    }
    return {};
}

std::string format_report_row(const report_row& row, report_format format, text_charset charset,
                              std::int64_t now) {
    switch (format) {
        case report_format::text: return text_row(row, charset, now);
        case report_format::tsv: return tsv_row(row, charset);
        case report_format::json: return json_row(row, charset);
    }
    return {};
}

// A json row has no line end of its own, so the comma can wait until another row is known to
// follow: "[\n", "  {...}", ",\n  {...}", "\n]\n".
std::string format_report_row_start(report_format format, bool first) {
    if (format != report_format::json) return {};
    return first ? "  " : ",\n  ";
}

// Without rows the header has just ended its line, so a line end here would leave an empty one.
std::string format_report_end(report_format format, bool any_rows) {
    if (format != report_format::json) return {};
    return any_rows ? "\n]\n" : "]\n";
}

std::string format_age(std::int64_t seconds) {
    // 3599 seconds give "59m" and 3600 give "1h". Hours run on to "47h", so days start at "2d". A
    // negative age, from a file modified after `now`, is raised to 0.
    if (seconds < seconds_per_hour)
        return std::to_string(std::max<std::int64_t>(seconds, 0) / seconds_per_minute) + "m";
    if (seconds < 2 * seconds_per_day) return std::to_string(seconds / seconds_per_hour) + "h";
    return std::to_string(seconds / seconds_per_day) + "d";
}

// Works byte by byte; bytes of 0x80 and up pass unchanged, so UTF-8 sequences stay whole. The
// unsigned cast keeps them from comparing below 0x20 where char is signed.
std::string json_string(std::string_view utf8) {
    std::string quoted = "\"";
    for (char c : utf8) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            constexpr char hex[] = "0123456789abcdef";
            quoted += "\\u00";
            quoted += hex[(c >> 4) & 0xF];
            quoted += hex[c & 0xF];
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}
