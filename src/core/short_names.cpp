// MS-DOS 8.3 names and their letter case.
#include "core/short_names.h"

#include <algorithm>

namespace {

// ASCII letters only, as MS-DOS folds them.
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return upper(x) == upper(y); });
}

int compare_ignoring_case(std::string_view a, std::string_view b) {
    std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        char x = upper(a[i]);
        char y = upper(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

bool less_ignoring_case(std::string_view a, std::string_view b) { return compare_ignoring_case(a, b) < 0; }

std::string_view base_of(std::string_view name) { return name.substr(0, name.find('.')); }

short_name::short_name(std::string_view name)
    : size_(static_cast<std::uint8_t>(std::min(name.size(), longest))) {
    name.copy(characters_.data(), size_);
}

bool is_short_name(std::string_view name) {
    std::size_t period = name.find('.');
    if (period == std::string_view::npos || period == 0 || period > 8) return false;
    std::string_view extension = name.substr(period + 1);
    return !extension.empty() && extension.size() <= 3 && extension.find('.') == std::string_view::npos;
}

bool has_extension(std::string_view name, std::string_view extension) {
    return is_short_name(name) && equal_ignoring_case(name.substr(name.find('.') + 1), extension);
}
