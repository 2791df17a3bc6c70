// Private names: NAME.tomrix-PROCESS.
#include "core/parked_names.h"

#include <charconv>
#include <iterator>

#include "core/numbers.h"
#include "core/short_names.h"

namespace {

constexpr std::string_view private_marker = ".tomrix-";

// Only the files a run deletes are ever parked: hole lists, act files and
// stale hole lists. Any other name is another program's, and stays.
bool is_parkable_name(std::string_view name) {
    return has_extension(name, "HOL") || has_extension(name, "ACT") || has_extension(name, "OLH");
}

}  // namespace

void write_private_name(std::string& out, std::string_view name, long process) {
    // The digits on the stack: std::to_string would allocate a string.
    char digits[24];
    char* digits_end = std::to_chars(std::begin(digits), std::end(digits), process).ptr;
    out.assign(name);
    out += private_marker;
    out.append(digits, digits_end);
}

std::string private_name(std::string_view name, long process) {
    std::string out;
    write_private_name(out, name, process);
    return out;
}

std::optional<parked_name> read_parked_name(std::string_view entry) {
    std::size_t marker = entry.rfind(private_marker);
    if (marker == std::string_view::npos) return std::nullopt;
    std::string_view name = entry.substr(0, marker);
    std::string_view digits = entry.substr(marker + private_marker.size());
    // Up to nine digits, the first not 0: every process id there is, each
    // written one way only.
    if (!is_parkable_name(name) || digits.size() > 9 || digits.substr(0, 1) == "0") return std::nullopt;
    std::optional<long> process = read_decimal_digits<long>(digits);
    if (!process) return std::nullopt;
    return parked_name{std::string(name), *process};
}
