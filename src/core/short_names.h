// MS-DOS 8.3 names, the only names a station's files have: which names
// are short names, their letter case as MS-DOS folds it, and a short name
// held in place.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// An MS-DOS 8.3 name: 1 to 8 characters without a period, a period, and an
// extension of 1 to 3 characters; never a hidden name (leading period).
bool is_short_name(std::string_view name);

// True when `name` is a short name whose extension equals `extension` in any
// letter case.
bool has_extension(std::string_view name, std::string_view extension);

// A short name held in place: a listing holds one for each of a large
// station's many files, in 13 bytes and without allocating.
class short_name {
  public:
    static constexpr std::size_t longest = 12;  // 8 + period + 3

    short_name() = default;
    // `name` must be a short name (is_short_name).
    explicit short_name(std::string_view name);

    std::string_view view() const { return {characters_.data(), size_}; }
    operator std::string_view() const { return view(); }

    friend bool operator==(const short_name& a, std::string_view b) { return a.view() == b; }

  private:
    std::array<char, longest> characters_{};
    std::uint8_t size_ = 0;
};

// Letter case as MS-DOS folds it (ASCII letters only): equal, and below,
// at or above zero as `a` comes before, with or after `b` in upper case.
// Defined here, so that the listing's sorts and searches, which make
// millions of these comparisons on a large station, inline them.
inline char upper_ascii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

inline bool equal_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (upper_ascii(a[i]) != upper_ascii(b[i])) return false;
    }
    return true;
}

inline int compare_ignoring_case(std::string_view a, std::string_view b) {
    std::size_t common = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < common; ++i) {
        char x = upper_ascii(a[i]);
        char y = upper_ascii(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

inline bool less_ignoring_case(std::string_view a, std::string_view b) {
    return compare_ignoring_case(a, b) < 0;
}

// The name cut at its first period: a hole list's base name.
std::string_view base_of(std::string_view name);
