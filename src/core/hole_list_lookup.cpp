// Looking hole lists up by an operator's names.
#include "core/hole_list_lookup.h"

#include <algorithm>

#include "core/short_names.h"

namespace {

// Decides whether lookup_of adds a second key per entry, so that a base name finds the entry too.
enum class base_names { count, do_not_count };

template <typename entries, typename name_of>
hole_list_lookup lookup_of(const entries& hole_lists, name_of name, base_names bases = base_names::count) {
    hole_list_lookup lookup;
    lookup.keys.reserve(2 * hole_lists.size());
    for (const auto& entry : hole_lists) {
        // The keys keep this view after the loop, so `name` must return a view into the caller's
        // element, not into a temporary.
        std::string_view file_name = name(entry);
        lookup.keys.emplace_back(file_name, file_name);
        if (bases == base_names::count) lookup.keys.emplace_back(base_of(file_name), file_name);
    }
    // find_hole_list searches by this same order; sorting otherwise would break its binary search.
    std::sort(lookup.keys.begin(), lookup.keys.end(),
              [](const auto& a, const auto& b) { return less_ignoring_case(a.first, b.first); });
    return lookup;
}

}  // namespace

hole_list_lookup make_hole_list_lookup(const std::vector<listed_hole_list>& hole_lists) {
    return lookup_of(hole_lists, [](const listed_hole_list& entry) { return entry.name.view(); });
}

hole_list_lookup make_hole_list_lookup(const std::vector<std::string>& hole_lists) {
    // The stated return type matters: deduced, it would be a std::string copy, and the keys would
    // dangle.
    return lookup_of(hole_lists, [](const std::string& name) -> std::string_view { return name; });
}

hole_list_lookup make_file_name_lookup(const std::vector<std::string>& names) {
    return lookup_of(
        names, [](const std::string& name) -> std::string_view { return name; }, base_names::do_not_count);
}

hole_list_match find_hole_list(const hole_list_lookup& lookup, std::string_view name) {
    // Keys equal but for letter case stand together from here on.
    auto first = std::lower_bound(
        lookup.keys.begin(), lookup.keys.end(), name,
        [](const auto& key, std::string_view b) { return less_ignoring_case(key.first, b); });
    std::vector<std::string> exact;
    std::vector<std::string> folded;
    for (auto it = first; it != lookup.keys.end() && equal_ignoring_case(it->first, name); ++it) {
        (it->first == name ? exact : folded).emplace_back(it->second);
    }
    // One exact match hides all folded ones: with keys "ABC" and "abc", "abc" finds the second,
    // while "Abc" gives both as candidates.
    std::vector<std::string>& matches = exact.empty() ? folded : exact;
    // std::sort leaves equal keys in no set order; this makes the candidates' order repeatable.
    std::sort(matches.begin(), matches.end());
    if (matches.size() == 1) return {matches.front(), {}};
    return {std::nullopt, matches};
}
