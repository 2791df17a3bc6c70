// Station naming rules: 8.3 names, extensions in any case, companions.
#include "core/station_listing.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <utility>

#include "core/numbers.h"

namespace {

// Letter case as MS-DOS folds it: ASCII letters only.
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return upper(x) == upper(y); });
}

// Below, at or above zero as `a` comes before, with or after `b` in upper
// case, in one pass.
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

// By upper-case form, then by spelling, so that the order is total.
bool listing_order(std::string_view a, std::string_view b) {
    int order = compare_ignoring_case(a, b);
    return order != 0 ? order < 0 : a < b;
}

std::string_view base_of(std::string_view name) { return name.substr(0, name.find('.')); }

using name_range =
    std::pair<std::vector<std::string>::const_iterator, std::vector<std::string>::const_iterator>;

// The entries of `sorted` (in listing_order) equal to `name` in any case.
name_range spellings_of(const std::vector<std::string>& sorted, std::string_view name) {
    auto first =
        std::lower_bound(sorted.begin(), sorted.end(), name,
                         [](const std::string& a, std::string_view b) { return less_ignoring_case(a, b); });
    auto last = first;
    while (last != sorted.end() && equal_ignoring_case(*last, name)) ++last;
    return {first, last};
}

std::string_view base_at(const station_listing& listing, std::uint32_t position) {
    return base_of(listing.hole_lists[position].name);
}

// The first position in by_base whose hole list's base is `base` in any
// letter case, or the one after where it would be.
std::vector<std::uint32_t>::const_iterator first_with_base(const station_listing& listing,
                                                           std::string_view base) {
    return std::lower_bound(listing.by_base.begin(), listing.by_base.end(), base,
                            [&](std::uint32_t position, std::string_view b) {
                                return less_ignoring_case(base_at(listing, position), b);
                            });
}

bool has_case_twin(const station_listing& listing, std::string_view base) {
    for (auto it = first_with_base(listing, base);
         it != listing.by_base.end() && equal_ignoring_case(base_at(listing, *it), base); ++it) {
        if (base_at(listing, *it) != base) return true;
    }
    return false;
}

// The act files (normal, named *.ACT) whose base in any letter case no
// entry named *.HOL has, of any kind, parked or not. Needs by_base.
std::vector<std::string> find_lone_act_files(const station_listing& listing) {
    std::vector<std::string_view> other_bases;  // of the odd and the parked hole lists
    for (const std::string& name : listing.odd_hole_lists) other_bases.push_back(base_of(name));
    for (const std::string& entry : listing.parked) {
        std::optional<parked_name> parts = read_parked_name(entry);
        // A parked name's base is that of the name it had.
        if (parts && has_extension(parts->name, "HOL")) other_bases.push_back(base_of(entry));
    }
    std::sort(other_bases.begin(), other_bases.end(), less_ignoring_case);
    std::vector<std::string> lone;
    for (const std::string& name : listing.companions) {
        if (!has_extension(name, "ACT") ||
            std::binary_search(listing.odd_act_files.begin(), listing.odd_act_files.end(), name)) {
            continue;
        }
        std::string_view base = base_of(name);
        auto hole_list = first_with_base(listing, base);
        if (hole_list != listing.by_base.end() && equal_ignoring_case(base_at(listing, *hole_list), base)) {
            continue;
        }
        if (!std::binary_search(other_bases.begin(), other_bases.end(), base, less_ignoring_case)) {
            lone.push_back(name);
        }
    }
    return lone;
}

// By file number, then name; names without a number last.
void sort_by_file_number(std::vector<listed_hole_list>& hole_lists) {
    std::sort(hole_lists.begin(), hole_lists.end(), [](const listed_hole_list& a, const listed_hole_list& b) {
        if (a.file_number.has_value() != b.file_number.has_value()) return a.file_number.has_value();
        if (a.file_number != b.file_number) return *a.file_number < *b.file_number;
        return a.name < b.name;
    });
}

constexpr std::string_view private_marker = ".tomrix-";

// Only the files a run deletes are ever parked: hole lists, act files and
// stale hole lists. Any other name is another program's, and stays.
bool is_parkable_name(std::string_view name) {
    return has_extension(name, "HOL") || has_extension(name, "ACT") || has_extension(name, "OLH");
}

}  // namespace

bool is_short_name(std::string_view name) {
    std::size_t period = name.find('.');
    if (period == std::string_view::npos || period == 0 || period > 8) return false;
    std::string_view extension = name.substr(period + 1);
    return !extension.empty() && extension.size() <= 3 && extension.find('.') == std::string_view::npos;
}

bool has_extension(std::string_view name, std::string_view extension) {
    return is_short_name(name) && equal_ignoring_case(name.substr(name.find('.') + 1), extension);
}

void add_to_listing(station_listing& listing, std::string_view name, bool is_normal_file) {
    if (equal_ignoring_case(name, "PG.DIR")) {
        listing.has_directory_file = true;
    } else if (has_extension(name, "HOL")) {
        if (is_normal_file) {
            listing.hole_lists.push_back({std::string(name), derive_hole_file_names(name).file_number});
        } else {
            listing.odd_hole_lists.emplace_back(name);
        }
    } else if (has_extension(name, "OLH")) {
        if (is_normal_file) listing.stale_hole_lists.emplace_back(name);
    } else if (has_extension(name, "ACT") || has_extension(name, "DL")) {
        listing.companions.emplace_back(name);
        if (!is_normal_file && has_extension(name, "ACT")) listing.odd_act_files.emplace_back(name);
    }
}

void finish_listing(station_listing& listing) {
    if (listing.failure) {
        station_listing failed;
        failed.failure = std::move(listing.failure);
        listing = std::move(failed);
        return;
    }
    sort_by_file_number(listing.hole_lists);
    std::sort(listing.parked.begin(), listing.parked.end());
    std::sort(listing.companions.begin(), listing.companions.end(), listing_order);
    std::sort(listing.odd_act_files.begin(), listing.odd_act_files.end());
    // Each base's length found once (a short name's base is at most 8
    // characters), rather than searching for the period at every
    // comparison; a byte each, so that a large station's peak stays low.
    std::vector<std::uint8_t> base_lengths(listing.hole_lists.size());
    listing.by_base.resize(listing.hole_lists.size());
    for (std::uint32_t i = 0; i < listing.by_base.size(); ++i) {
        base_lengths[i] = static_cast<std::uint8_t>(base_at(listing, i).size());
        listing.by_base[i] = i;
    }
    auto base = [&](std::uint32_t position) {
        return std::string_view(listing.hole_lists[position].name.data(), base_lengths[position]);
    };
    std::sort(listing.by_base.begin(), listing.by_base.end(), [&](std::uint32_t a, std::uint32_t b) {
        std::string_view base_a = base(a);
        std::string_view base_b = base(b);
        int order = compare_ignoring_case(base_a, base_b);
        if (order != 0) return order < 0;
        return base_a != base_b ? base_a < base_b : a < b;
    });
    // In a folder that is no station nothing is deleted: none is lone there.
    listing.lone_act_files.clear();
    if (looks_like_station(listing)) listing.lone_act_files = find_lone_act_files(listing);
}

namespace {

bool is_numbered(const listed_hole_list& hole_list) { return hole_list.file_number.has_value(); }

}  // namespace

bool looks_like_station(const station_listing& listing) {
    return listing.has_directory_file ||
           std::any_of(listing.hole_lists.begin(), listing.hole_lists.end(), is_numbered);
}

std::size_t numbered_hole_lists(const station_listing& listing) {
    return static_cast<std::size_t>(
        std::count_if(listing.hole_lists.begin(), listing.hole_lists.end(), is_numbered));
}

std::optional<std::string> companion_on_disk(const station_listing& listing, std::string_view base,
                                             std::string_view extension) {
    std::string name = std::string(base) + "." + std::string(extension);
    auto [first, last] = spellings_of(listing.companions, name);
    if (std::find(first, last, name) != last) return name;
    // The base spelled as the hole list's, the extension in another case:
    // with abc.hol, abc.act before ABC.ACT.
    auto exact_base =
        std::find_if(first, last, [&](const std::string& spelling) { return base_of(spelling) == base; });
    if (exact_base != last) return *exact_base;
    if (first == last || has_case_twin(listing, base)) return std::nullopt;
    return *first;
}

namespace {

enum class base_names { count, do_not_count };

template <typename entries, typename name_of>
hole_list_lookup lookup_of(const entries& hole_lists, name_of name, base_names bases = base_names::count) {
    hole_list_lookup lookup;
    lookup.keys.reserve(2 * hole_lists.size());
    for (const auto& entry : hole_lists) {
        std::string_view file_name = name(entry);
        lookup.keys.emplace_back(file_name, file_name);
        if (bases == base_names::count) lookup.keys.emplace_back(base_of(file_name), file_name);
    }
    std::sort(lookup.keys.begin(), lookup.keys.end(),
              [](const auto& a, const auto& b) { return less_ignoring_case(a.first, b.first); });
    return lookup;
}

}  // namespace

hole_list_lookup make_hole_list_lookup(const std::vector<listed_hole_list>& hole_lists) {
    return lookup_of(hole_lists,
                     [](const listed_hole_list& entry) -> std::string_view { return entry.name; });
}

hole_list_lookup make_hole_list_lookup(const std::vector<std::string>& hole_lists) {
    return lookup_of(hole_lists, [](const std::string& name) -> std::string_view { return name; });
}

hole_list_lookup make_file_name_lookup(const std::vector<std::string>& names) {
    return lookup_of(
        names, [](const std::string& name) -> std::string_view { return name; }, base_names::do_not_count);
}

hole_list_match find_hole_list(const hole_list_lookup& lookup, std::string_view name) {
    auto first = std::lower_bound(
        lookup.keys.begin(), lookup.keys.end(), name,
        [](const auto& key, std::string_view b) { return less_ignoring_case(key.first, b); });
    std::vector<std::string> exact;
    std::vector<std::string> folded;
    for (auto it = first; it != lookup.keys.end() && equal_ignoring_case(it->first, name); ++it) {
        (it->first == name ? exact : folded).emplace_back(it->second);
    }
    std::vector<std::string>& matches = exact.empty() ? folded : exact;
    std::sort(matches.begin(), matches.end());
    if (matches.size() == 1) return {matches.front(), {}};
    return {std::nullopt, matches};
}

std::string listing_failure_message(const std::string& reason) {
    return "Can't read the station directory: " + reason + "\n";
}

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
