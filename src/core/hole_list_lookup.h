// Hole lists found by the names an operator gives them on the command
// line: by file name or base name, exactly spelled or in any letter case.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/station_listing.h"

// The hole lists looked up by the names an operator gives them: each one by
// its file name and by its base name, in any letter case.
struct hole_list_lookup {
    // (file name or base name, hole list), ordered by the first in upper
    // case. Views into the hole lists the lookup was made from.
    std::vector<std::pair<std::string_view, std::string_view>> keys;
};

// The lookup of `hole_lists`, which must outlive it.
hole_list_lookup make_hole_list_lookup(const std::vector<listed_hole_list>& hole_lists);
hole_list_lookup make_hole_list_lookup(const std::vector<std::string>& hole_lists);

// The files of `names` (which must outlive it) looked up by their file name
// alone, in any letter case, as find_hole_list finds them: a lone act file
// is named only as itself, never by a base that names hole lists.
hole_list_lookup make_file_name_lookup(const std::vector<std::string>& names);

struct hole_list_match {
    std::optional<std::string> found;     // the one hole list `name` means
    std::vector<std::string> candidates;  // when it could mean more than one
};

// The hole list that `name` means: the file name or base name spelled
// exactly; failing that, in another letter case. Found only when exactly one
// hole list matches at the first of those steps that matches any; otherwise
// the candidates of that step, or nothing at all.
hole_list_match find_hole_list(const hole_list_lookup& lookup, std::string_view name);
