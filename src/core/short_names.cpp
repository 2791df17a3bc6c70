// MS-DOS 8.3 names and their letter case.
#include "core/short_names.h"

#include <algorithm>

// Without a period, find gives npos and the whole name is returned.
std::string_view base_of(std::string_view name) { return name.substr(0, name.find('.')); }

short_name::short_name(std::string_view name)
    : size_(static_cast<std::uint8_t>(std::min(name.size(), longest))) {
    name.copy(characters_.data(), size_);
}

bool is_short_name(std::string_view name) {
    std::size_t period = name.find('.');
    // The period's index is the base's length: 8 in "ABCDEFGH.ACT", the longest allowed.
    if (period == std::string_view::npos || period == 0 || period > 8) return false;
    std::string_view extension = name.substr(period + 1);
    return !extension.empty() && extension.size() <= 3 && extension.find('.') == std::string_view::npos;
}

bool has_extension(std::string_view name, std::string_view extension) {
    // is_short_name must come first: without a period, npos + 1 wraps to 0 and a file named "HOL"
    // would match.
    return is_short_name(name) && equal_ignoring_case(name.substr(name.find('.') + 1), extension);
}
