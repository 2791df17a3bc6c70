// The script actions: every name looked up first, then one file at a time.
#include "program/script_actions.h"

#include <algorithm>

#include "core/exit_status.h"
#include "core/hole_list_lookup.h"
#include "core/page_facts.h"
#include "core/parked_files.h"
#include "program/age_selection.h"
#include "program/file_actions.h"
#include "program/open_station.h"
#include "program/output_lines.h"

namespace {

// Each line of `message` on standard error, after the name it is about;
// the reason, when there is one, after the first line.
void tell_error(plain_output& output, const std::string& shown_name, const std::string& message,
                const std::string& reason = {}) {
    std::size_t start = 0;
    while (start < message.size()) {
        std::size_t end = message.find('\n', start);
        if (end == std::string::npos) end = message.size();
        std::string why = start == 0 && !reason.empty() ? " (" + reason + ")" : "";
        print_error_lines(output, shown_name + ": " + message.substr(start, end - start) + why + "\n");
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

// A file's line on standard output, written out at once: a run that ends
// after it (out of memory, a closed pipe's signal) has said it.
void tell_done(plain_output& output, const script_request& request, const std::string& line) {
    if (request.quiet) return;
    output.print(line);
    output.written();
}

std::string unmatched_message(const hole_list_match& match, const hole_list_lookup& odd_entries,
                              std::string_view name, text_charset charset) {
    if (match.candidates.empty()) {
        return find_hole_list(odd_entries, name).found ? "not a regular file; nothing done"
                                                       : "no such hole list; nothing done";
    }
    return ambiguity_message(match.candidates, "hole list", charset);
}

// Adds to `line` what the line on standard output says of an action;
// within the capacity reserved for it (outcome_room), so that nothing is
// allocated once the action's steps have begun.
void add_outcome_words(std::string& line, const script_request& request, const action_result& result,
                       const std::string& act) {
    bool deletes = request.action == script_action::delete_files;
    bool in_full = result.message.empty();
    if (deletes && result.act_left) {
        // The hole list went, its act file stayed: say both.
        line += request.dry_run ? "would delete; " : "deleted; ";
        line += act;
        line += request.dry_run ? " would not be deleted" : " not deleted";
        if (!result.reason.empty()) {
            line += " (";
            line += result.reason;
            line += ')';
        }
        return;
    }
    if (request.dry_run) {
        if (!result.counted) {
            line += deletes ? "would not delete" : "would not fake out";
        } else if (deletes) {
            line += "would delete";
        } else {
            line += in_full ? "would fake out" : "would fake out, not all deleted";
        }
        return;
    }
    if (deletes) {
        line += result.counted ? "deleted" : "not deleted";
    } else if (!result.counted) {
        line += "not faked out";
    } else {
        line += in_full ? "faked out" : "faked out, not all deleted";
    }
}

// Room for a line beyond the two names in it: the longest words and a
// reason.
constexpr std::size_t outcome_room = 128;

struct station_view {
    const station_listing& listing;
    hole_list_lookup lookup;
    hole_list_lookup odd_entries;     // *.HOL entries that are not normal files
    hole_list_lookup lone_act_files;  // by their file names alone
    // The parked files with their fates: in a dry run, those left would
    // come back, and are checked where they are now (see entry_now).
    const std::vector<parked_file>& parked;
};

// What became of one file: done (or would be) in full, not, or the station
// directory was found removed there, which ends the run.
enum class file_verdict { done, not_done, station_removed };

file_verdict verdict_of(bool done) { return done ? file_verdict::done : file_verdict::not_done; }

// True, once said on standard error, when `result` failed because the
// station directory has gone: nothing more can be done in it, and the run
// ends at the file that showed it, with no line for that file.
bool station_gone(const action_result& result, const station_context& context) {
    if (result.message.empty() || !context.files.station_removed()) return false;
    context.output.written();  // what was done comes first
    print_error_lines(context.output, listing_failure_message(removed_station_reason));
    return true;
}

// Acts on the hole list at `position` in the station's listing.
file_verdict act_on_hole_list(const script_request& request, std::size_t position,
                              const station_view& station, const station_context& context) {
    text_charset charset = context.charset;
    plain_output& output = context.output;
    const listed_hole_list& listed = station.listing.hole_lists[position];
    std::string hole_list(listed.name);
    hole_file_names names = names_of(station.listing, listed);
    std::string shown = display_text(hole_list, charset);
    if (!names.file_number) {
        // Its page offers no action: it says so and goes on.
        page_facts facts;
        facts.names = names;
        tell_error(output, shown, format_page_lines(facts, charset));
        tell_done(output, request, shown + ": nothing done\n");
        return file_verdict::not_done;
    }
    action_files files = action_files_of(hole_list, names);
    action_mode mode = request.dry_run ? action_mode::dry_run : action_mode::act;
    // A file that would be put back is checked where it is now.
    action_files checked{entry_now(station.parked, files.hole_list), entry_now(station.parked, files.act),
                         files.dummy};
    std::string act = display_text(files.act, charset);
    std::string line;
    line.reserve(shown.size() + act.size() + outcome_room);
    line += shown;
    line += ": ";
    action_result result = request.action == script_action::delete_files
                               ? delete_hole_and_act(checked, context, mode)
                               : fake_out(checked, context, mode);
    if (station_gone(result, context)) return file_verdict::station_removed;
    add_outcome_words(line, request, result, act);
    line += '\n';
    tell_error(output, shown, result.message, result.reason);
    tell_done(output, request, line);
    return verdict_of(result.counted && result.message.empty());
}

// Acts on an act file left without its hole list: deletes it, as its hole
// list's deletion would have; there is nothing to fake out. Done when it
// was (or would be) deleted.
file_verdict act_on_lone_act_file(const script_request& request, const std::string& act,
                                  const station_view& station, const station_context& context) {
    std::string shown = display_text(act, context.charset);
    plain_output& output = context.output;
    if (request.action == script_action::fake_out) {
        tell_error(output, shown, "its hole list is gone: nothing to fake out; nothing done");
        tell_done(output, request, shown + ": nothing done (no hole list)\n");
        return file_verdict::not_done;
    }
    action_mode mode = request.dry_run ? action_mode::dry_run : action_mode::act;
    // The line's room is made before the deletion: once the file is gone,
    // nothing may allocate before its line is written.
    std::string line;
    line.reserve(shown.size() + outcome_room);
    line += shown;
    line += ": ";
    action_result result = delete_lone_act_file(entry_now(station.parked, act), context, mode);
    if (station_gone(result, context)) return file_verdict::station_removed;
    tell_error(output, shown, result.message, result.reason);
    line += !result.counted   ? (request.dry_run ? "would not delete" : "not deleted")
            : request.dry_run ? "would delete (its hole list was already gone)"
                              : "deleted (its hole list was already gone)";
    line += '\n';
    tell_done(output, request, line);
    return verdict_of(result.counted);
}

// True when `name` is spelled exactly as an entry named *.ACT that is no
// normal file (a directory, a link, a FIFO).
bool names_odd_act_file(const std::string& name, const station_view& station) {
    const std::vector<std::string>& odd = station.listing.odd_act_files;
    return std::binary_search(odd.begin(), odd.end(), name);
}

// The hole list that `name` means. A name spelled exactly as an entry
// named *.HOL that is no normal file means that entry, never a hole list
// that matches it only in another letter case.
hole_list_match hole_list_named(const std::string& name, const station_view& station) {
    const std::vector<std::string>& odd = station.listing.odd_hole_lists;
    if (std::find(odd.begin(), odd.end(), name) != odd.end()) return {};
    return find_hole_list(station.lookup, name);
}

// The lone act file that `name` names, when it means no hole list: a hole
// list is named by NAME.HOL or a base without a period, so a name such as
// 1A2F.ACT that means none may mean a lone act file. A name spelled
// exactly as an entry of another kind means that entry, never a lone act
// file that matches it only in another letter case.
hole_list_match lone_act_file_named(const hole_list_match& hole_list, const std::string& name,
                                    const station_view& station) {
    if (hole_list.found || !hole_list.candidates.empty() || names_odd_act_file(name, station)) return {};
    return find_hole_list(station.lone_act_files, name);
}

// What one NAME means in the station, looked up before anything is done:
// a hole list, a lone act file, or nothing.
struct named_file {
    const std::string* name;                   // as given
    std::optional<std::size_t> hole_list;      // its place in the listing, when it means one
    std::optional<std::string> lone_act_file;  // the act file without a hole list it names
};

// What each of `names` means, in their order. A file named again (in the
// same or another spelling) is left out there: each file is acted on and
// told once, at its first naming.
std::vector<named_file> look_up_names(const std::vector<std::string>& names, const station_view& station) {
    const std::vector<listed_hole_list>& hole_lists = station.listing.hole_lists;
    std::vector<bool> named(hole_lists.size(), false);
    std::vector<std::string> named_act_files;
    std::vector<named_file> files;
    for (const std::string& name : names) {
        hole_list_match match = hole_list_named(name, station);
        if (hole_list_match act = lone_act_file_named(match, name, station); act.found) {
            if (std::find(named_act_files.begin(), named_act_files.end(), *act.found) !=
                named_act_files.end())
                continue;
            named_act_files.push_back(*act.found);
            files.push_back({&name, std::nullopt, *act.found});
            continue;
        }
        if (!match.found) {
            files.push_back({&name, std::nullopt, std::nullopt});
            continue;
        }
        auto found =
            std::find_if(hole_lists.begin(), hole_lists.end(),
                         [&](const listed_hole_list& hole_list) { return hole_list.name == *match.found; });
        auto position = static_cast<std::size_t>(found - hole_lists.begin());
        if (named[position]) continue;
        named[position] = true;
        files.push_back({&name, position, std::nullopt});
    }
    return files;
}

// Says that a name means no file here, or several; always false: nothing
// was done.
bool tell_unmatched(const script_request& request, const std::string& name, const station_view& station,
                    const station_context& context) {
    text_charset charset = context.charset;
    plain_output& output = context.output;
    std::string shown = display_argument(name, charset);
    hole_list_match match = hole_list_named(name, station);
    hole_list_match act = lone_act_file_named(match, name, station);
    if (!act.candidates.empty()) {
        tell_error(output, shown, ambiguity_message(act.candidates, "act file", charset));
    } else if (!match.found && match.candidates.empty() && names_odd_act_file(name, station)) {
        tell_error(output, shown, "not a regular file; nothing done");
    } else {
        tell_error(output, shown, unmatched_message(match, station.odd_entries, name, charset));
    }
    tell_done(output, request, shown + ": nothing done\n");
    return false;
}

std::string nothing_older_message(int days) {
    return "tomrix: no hole list is older than " + std::to_string(days) + (days == 1 ? " day\n" : " days\n");
}

}  // namespace

int run_script_actions(const script_request& request, const station_context& context) {
    // Stale hole lists are left alone, and PG.DIR is not read.
    opened_station opened;
    bool usable = list_station_files(opened, context) && require_station(opened, context);
    if (usable && request.dry_run) look_at_parked(opened, context);
    if (usable && !request.dry_run) usable = put_back_parked(opened, context);
    if (!tell_opened_station(opened, context, usable)) return status_failure;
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
            select_older_than(listing, *request.older_than_days, context.clock(), context.files, parked);
        // Selecting nothing is no failure, but a silent run would look like
        // one that did its work.
        if (selected.empty() && !request.quiet) {
            context.output.print_error(nothing_older_message(*request.older_than_days));
        }
        for (std::size_t position : selected) {
            file_verdict verdict = act_on_hole_list(request, position, station, context);
            if (verdict == file_verdict::station_removed) return status_failure;
            all_done &= verdict == file_verdict::done;
        }
    } else {
        for (const named_file& file : look_up_names(request.names, station)) {
            file_verdict verdict =
                file.hole_list       ? act_on_hole_list(request, *file.hole_list, station, context)
                : file.lone_act_file ? act_on_lone_act_file(request, *file.lone_act_file, station, context)
                                     : verdict_of(tell_unmatched(request, *file.name, station, context));
            if (verdict == file_verdict::station_removed) return status_failure;
            all_done &= verdict == file_verdict::done;
        }
    }
    return context.output.written() && all_done ? status_success : status_failure;
}
