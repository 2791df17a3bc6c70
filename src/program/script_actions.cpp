// The script actions, one name at a time.
#include "program/script_actions.h"

#include <algorithm>

#include "core/page_facts.h"
#include "core/parked_files.h"
#include "platform/station_files.h"
#include "program/age_selection.h"
#include "program/file_actions.h"
#include "program/open_station.h"
#include "program/plain_output.h"

namespace {

// Each line of `message` on standard error, after the name it is about;
// the reason, when there is one, after the first line.
void tell_error(const std::string& shown_name, const std::string& message, const std::string& reason = {}) {
    std::size_t start = 0;
    while (start < message.size()) {
        std::size_t end = message.find('\n', start);
        if (end == std::string::npos) end = message.size();
        std::string why = start == 0 && !reason.empty() ? " (" + reason + ")" : "";
        print_error(shown_name + ": " + message.substr(start, end - start) + why + "\n");
        start = end + 1;
    }
}

// What a name that means several `kind`s says.
std::string ambiguity_message(const std::vector<std::string>& candidates, const char* kind,
                              text_charset charset) {
    std::string message = "means more than one " + std::string(kind) + " (";
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        message += (i == 0 ? "" : ", ") + display_text(candidates[i], charset);
    }
    return message + "); nothing done";
}

std::string unmatched_message(const hole_list_match& match, const hole_list_lookup& odd_entries,
                              std::string_view name, text_charset charset) {
    if (match.candidates.empty()) {
        return find_hole_list(odd_entries, name).found ? "not a regular file; nothing done"
                                                       : "no such hole list; nothing done";
    }
    return ambiguity_message(match.candidates, "hole list", charset);
}

// What the line on standard output says of an action.
std::string outcome_words(const script_request& request, const action_result& result,
                          const std::string& act) {
    bool deletes = request.action == script_action::delete_files;
    bool in_full = result.message.empty();
    if (deletes && result.act_left) {
        // The hole list went, its act file stayed: say both.
        std::string why = result.reason.empty() ? "" : " (" + result.reason + ")";
        return request.dry_run ? "would delete; " + act + " would not be deleted" + why
                               : "deleted; " + act + " not deleted" + why;
    }
    if (request.dry_run) {
        if (!result.counted) return deletes ? "would not delete" : "would not fake out";
        if (deletes) return "would delete";
        return in_full ? "would fake out" : "would fake out, not all deleted";
    }
    if (deletes) return result.counted ? "deleted" : "not deleted";
    if (!result.counted) return "not faked out";
    return in_full ? "faked out" : "faked out, not all deleted";
}

struct station_view {
    const station_listing& listing;
    hole_list_lookup lookup;
    hole_list_lookup odd_entries;     // *.HOL entries that are not normal files
    hole_list_lookup lone_act_files;  // by their file names alone
    // The parked files with their fates: in a dry run, those left would
    // come back, and are checked where they are now (see entry_now).
    const std::vector<parked_file>& parked;
};

// What became of one named file: done in full, not, or the station
// directory was found removed there, which ends the run.
enum class file_verdict { done, not_done, station_removed };

file_verdict verdict_of(bool done) { return done ? file_verdict::done : file_verdict::not_done; }

// Acts on the hole list at `position` in the station's listing.
file_verdict act_on_hole_list(const script_request& request, std::size_t position,
                              const station_view& station, text_charset charset) {
    const std::string& hole_list = station.listing.hole_lists[position].name;
    hole_file_names names = derive_hole_file_names(hole_list);
    std::string shown = display_text(hole_list, charset);
    if (!names.file_number) {
        // Its page offers no action: it says so and goes on.
        page_facts facts;
        facts.names = names;
        tell_error(shown, format_page_lines(facts, charset));
        print_output(shown + ": nothing done\n");
        return file_verdict::not_done;
    }
    action_files files = action_files_of(hole_list, names, station.listing);
    action_mode mode = request.dry_run ? action_mode::dry_run : action_mode::act;
    // A file that would be put back is checked where it is now.
    action_files checked{entry_now(station.parked, files.hole_list), entry_now(station.parked, files.act),
                         files.dummy};
    action_result result = request.action == script_action::delete_files
                               ? delete_hole_and_act(checked, charset, mode)
                               : fake_out(checked, charset, mode);
    // Nothing more can be done in a directory that has gone: the run ends
    // at the file that showed it.
    if (!result.message.empty() && station_directory_removed()) {
        output_written();  // what was done comes first
        print_error("tomrix: " + listing_failure_message(removed_directory_reason));
        return file_verdict::station_removed;
    }
    tell_error(shown, result.message, result.reason);
    print_output(shown + ": " + outcome_words(request, result, display_text(files.act, charset)) + "\n");
    return verdict_of(result.counted && result.message.empty());
}

// Acts on an act file left without its hole list: deletes it, as its hole
// list's deletion would have; there is nothing to fake out. True when it
// was (or would be) deleted.
bool act_on_lone_act_file(const script_request& request, const std::string& act, const station_view& station,
                          text_charset charset) {
    std::string shown = display_text(act, charset);
    if (request.action == script_action::fake_out) {
        tell_error(shown, "its hole list is gone: nothing to fake out; nothing done");
        print_output(shown + ": nothing done (no hole list)\n");
        return false;
    }
    action_mode mode = request.dry_run ? action_mode::dry_run : action_mode::act;
    action_result result = delete_lone_act_file(entry_now(station.parked, act), charset, mode);
    tell_error(shown, result.message, result.reason);
    std::string words = !result.counted   ? (request.dry_run ? "would not delete" : "not deleted")
                        : request.dry_run ? "would delete (its hole list was already gone)"
                                          : "deleted (its hole list was already gone)";
    print_output(shown + ": " + words + "\n");
    return result.counted;
}

// Acts on the hole list that one name means, or on the lone act file it
// names.
file_verdict act_on(const script_request& request, const std::string& name, const station_view& station,
                    text_charset charset) {
    hole_list_match match = find_hole_list(station.lookup, name);
    if (!match.found && match.candidates.empty()) {
        // A hole list is named by NAME.HOL or a base without a period, so
        // a name such as 1A2F.ACT that means none may mean a lone act file.
        hole_list_match act = find_hole_list(station.lone_act_files, name);
        if (act.found) return verdict_of(act_on_lone_act_file(request, *act.found, station, charset));
        if (!act.candidates.empty()) {
            std::string shown = display_argument(name, charset);
            tell_error(shown, ambiguity_message(act.candidates, "act file", charset));
            print_output(shown + ": nothing done\n");
            return file_verdict::not_done;
        }
    }
    if (!match.found) {
        std::string shown = display_argument(name, charset);
        tell_error(shown, unmatched_message(match, station.odd_entries, name, charset));
        print_output(shown + ": nothing done\n");
        return file_verdict::not_done;
    }
    const std::vector<listed_hole_list>& hole_lists = station.listing.hole_lists;
    auto found = std::find_if(hole_lists.begin(), hole_lists.end(), [&](const listed_hole_list& hole_list) {
        return hole_list.name == *match.found;
    });
    return act_on_hole_list(request, static_cast<std::size_t>(found - hole_lists.begin()), station, charset);
}

std::string nothing_older_message(int days) {
    return "tomrix: no hole list is older than " + std::to_string(days) + (days == 1 ? " day\n" : " days\n");
}

}  // namespace

int run_script_actions(const script_request& request, text_charset charset) {
    opened_station opened = open_station({.put_back = !request.dry_run,
                                          .purge = false,
                                          .needs_hole_lists = false,
                                          .lone_act_files_count = false,
                                          .loads_index = false},
                                         charset);
    if (!tell_opened_station(opened)) return 1;
    const std::vector<parked_file>& parked = opened.parked;
    // A dry run previews the run that acts: it selects and matches on the
    // listing as putting back would leave it.
    station_listing listing =
        request.dry_run ? listing_after_put_back(opened.listing, parked) : opened.listing;
    station_view station{listing, make_hole_list_lookup(listing.hole_lists),
                         make_hole_list_lookup(listing.odd_hole_lists),
                         make_file_name_lookup(listing.lone_act_files), parked};
    // A file left parked that should have come back fails the run.
    bool all_done = std::none_of(parked.begin(), parked.end(),
                                 [](const parked_file& file) { return file.fate == parked_fate::failed; });
    if (request.older_than_days) {
        std::vector<std::size_t> selected =
            select_older_than(listing, *request.older_than_days, seconds_now(), parked);
        // Selecting nothing is no failure, but a silent run would look like
        // one that did its work.
        if (selected.empty()) print_error(nothing_older_message(*request.older_than_days));
        for (std::size_t position : selected) {
            file_verdict verdict = act_on_hole_list(request, position, station, charset);
            if (verdict == file_verdict::station_removed) return 1;
            all_done &= verdict == file_verdict::done;
        }
    } else {
        for (const std::string& name : request.names) {
            file_verdict verdict = act_on(request, name, station, charset);
            if (verdict == file_verdict::station_removed) return 1;
            all_done &= verdict == file_verdict::done;
        }
    }
    // In a folder that is not a station (nothing there is named *.HOL
    // either) no name can mean a hole list: say where the run looked.
    if (!looks_like_station(listing) && listing.odd_hole_lists.empty()) {
        print_error(not_a_station_line_here(charset));
    }
    return output_written() && all_done ? 0 : 1;
}
