// The station listing: filing, ordering, companions, lone act files.
#include "core/station_listing.h"

#include <algorithm>
#include <utility>

#include "core/parked_names.h"

namespace {

// By upper-case form, then by spelling, so that the order is total.
bool listing_order(std::string_view a, std::string_view b) {
    int order = compare_ignoring_case(a, b);
    return order != 0 ? order < 0 : a < b;
}

using companion_range =
    std::pair<std::vector<short_name>::const_iterator, std::vector<short_name>::const_iterator>;

std::string_view base_at(const station_listing& listing, std::uint32_t position) {
    return listing.hole_lists[position].base();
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

// The companions whose base is `base` in any letter case: one run of
// companions, which are in listing_order, where every name that starts
// with BASE. in upper case stands together.
companion_range companions_of_base(const std::vector<short_name>& companions, std::string_view base) {
    // A short name's base and period, so held in place: no allocation.
    std::string stem = std::string(base) + ".";
    auto first =
        std::lower_bound(companions.begin(), companions.end(), stem,
                         [](std::string_view a, std::string_view b) { return less_ignoring_case(a, b); });
    auto last = first;
    while (last != companions.end() && equal_ignoring_case(last->view().substr(0, stem.size()), stem)) ++last;
    return {first, last};
}

// Where in companions the companion of hole list `base` with `extension`
// is (companion_on_disk's rule), among `run`, the companions of its base;
// or no_companion. Needs by_base.
std::uint32_t companion_position(const station_listing& listing, companion_range run, std::string_view base,
                                 std::string_view extension) {
    auto [first, last] = run;
    auto extension_of = [&](const short_name& name) { return name.view().substr(base.size() + 1); };
    auto position = [&](companion_range::first_type it) {
        return static_cast<std::uint32_t>(it - listing.companions.begin());
    };
    auto any_case = last;  // the first with the extension in any case
    auto exact_base = last;
    for (auto it = first; it != last; ++it) {
        if (!equal_ignoring_case(extension_of(*it), extension)) continue;
        bool base_as_spelled = base_of(*it) == base;
        if (base_as_spelled && extension_of(*it) == extension) return position(it);
        // The base spelled as the hole list's, the extension in another
        // case: with abc.hol, abc.act before ABC.ACT.
        if (base_as_spelled && exact_base == last) exact_base = it;
        if (any_case == last) any_case = it;
    }
    if (exact_base != last) return position(exact_base);
    if (any_case == last || has_case_twin(listing, base)) return no_companion;
    return position(any_case);
}

std::uint32_t companion_position(const station_listing& listing, std::string_view base,
                                 std::string_view extension) {
    return companion_position(listing, companions_of_base(listing.companions, base), base, extension);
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
    for (const short_name& name : listing.companions) {
        if (!has_extension(name, "ACT") ||
            std::binary_search(listing.odd_act_files.begin(), listing.odd_act_files.end(), name.view())) {
            continue;
        }
        std::string_view base = base_of(name);
        auto hole_list = first_with_base(listing, base);
        if (hole_list != listing.by_base.end() && equal_ignoring_case(base_at(listing, *hole_list), base)) {
            continue;
        }
        if (!std::binary_search(other_bases.begin(), other_bases.end(), base, less_ignoring_case)) {
            lone.emplace_back(name);
        }
    }
    return lone;
}

// By file number, then name; names without a number last.
void sort_by_file_number(std::vector<listed_hole_list>& hole_lists) {
    std::sort(hole_lists.begin(), hole_lists.end(), [](const listed_hole_list& a, const listed_hole_list& b) {
        if (a.file_number.has_value() != b.file_number.has_value()) return a.file_number.has_value();
        if (a.file_number != b.file_number) return *a.file_number < *b.file_number;
        return a.name.view() < b.name.view();
    });
}

// By base in any case, then as spelled, then by place: the order of by_base.
void sort_by_base(station_listing& listing) {
    listing.by_base.resize(listing.hole_lists.size());
    for (std::uint32_t i = 0; i < listing.by_base.size(); ++i) listing.by_base[i] = i;
    std::sort(listing.by_base.begin(), listing.by_base.end(), [&](std::uint32_t a, std::uint32_t b) {
        std::string_view base_a = base_at(listing, a);
        std::string_view base_b = base_at(listing, b);
        int order = compare_ignoring_case(base_a, base_b);
        if (order != 0) return order < 0;
        return base_a != base_b ? base_a < base_b : a < b;
    });
}

void find_companions(station_listing& listing) {
    for (listed_hole_list& hole_list : listing.hole_lists) {
        // One search finds both: the act and dummy files share the base.
        companion_range run = companions_of_base(listing.companions, hole_list.base());
        hole_list.act = companion_position(listing, run, hole_list.base(), "ACT");
        hole_list.dummy = companion_position(listing, run, hole_list.base(), "DL");
    }
}

}  // namespace

void add_to_listing(station_listing& listing, std::string_view name, bool is_normal_file) {
    if (equal_ignoring_case(name, "PG.DIR")) {
        listing.has_directory_file = true;
    } else if (has_extension(name, "HOL")) {
        if (is_normal_file) {
            listing.hole_lists.push_back(
                {short_name(name), static_cast<std::uint8_t>(base_of(name).size()), read_hex_number(name)});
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
    sort_by_base(listing);
    find_companions(listing);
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
    std::uint32_t position = companion_position(listing, base, extension);
    if (position == no_companion) return std::nullopt;
    return std::string(listing.companions[position]);
}

hole_file_names names_of(const station_listing& listing, const listed_hole_list& hole_list) {
    hole_file_names names = derive_names_from_base(hole_list.base(), hole_list.file_number);
    if (hole_list.act != no_companion) names.act = listing.companions[hole_list.act];
    if (hole_list.dummy != no_companion) names.dummy = listing.companions[hole_list.dummy];
    return names;
}

std::string listing_failure_message(const std::string& reason) {
    return "Can't read the station directory: " + reason + "\n";
}
