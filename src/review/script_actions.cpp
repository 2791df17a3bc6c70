// The script actions, one name at a time.
#include "review/script_actions.h"

#include "review/file_actions.h"
#include "review/page_facts.h"
#include "review/plain_output.h"
#include "review/station_files.h"

namespace {

// Each line of `message` on standard error, after the name it is about.
void tell_error(const std::string& shown_name, const std::string& message) {
    // For "a\nb" the first pass prints a and the second starts at 2 and prints b. A final newline
    // adds no empty line, and an empty message prints nothing, so act_on can pass its result on
    // unchecked.
    std::size_t start = 0;
    while (start < message.size()) {
        std::size_t end = message.find('\n', start);
        if (end == std::string::npos) end = message.size();
        print_error(shown_name + ": " + message.substr(start, end - start) + "\n");
        start = end + 1;
    }
}

std::string unmatched_message(const hole_list_match& match, text_charset charset) {
    // The candidates tell the two cases apart: none at all, or several, which are then named as in
    // (A.HOL, a.hol).
    if (match.candidates.empty()) return "no such hole list; nothing done";
    std::string message = "means more than one hole list (";
    for (std::size_t i = 0; i < match.candidates.size(); ++i) {
        message += (i == 0 ? "" : ", ") + display_text(match.candidates[i], charset);
    }
    return message + "); nothing done";
}

// What the line on standard output says of an action.
std::string outcome_words(script_action action, const action_result& result) {
    if (action == script_action::delete_files) return result.counted ? "deleted" : "not deleted";
    if (!result.counted) return "not faked out";
    // A message beside a counted fake out means the dummy exists but a deletion went wrong.
    return result.message.empty() ? "faked out" : "faked out, not all deleted";
}

// Acts on one name; true when it was done in full.
bool act_on(script_action action, const std::string& name, const station_listing& listing,
            const hole_list_lookup& lookup, text_charset charset) {
    hole_list_match match = find_hole_list(lookup, name);
    if (!match.found) {
        std::string shown = display_text(name, charset);
        tell_error(shown, unmatched_message(match, charset));
        print_output(shown + ": nothing done\n");
        return false;
    }
    const std::string& hole_list = *match.found;
    std::string shown = display_text(hole_list, charset);
    hole_file_names names = derive_hole_file_names(hole_list);
    if (!names.file_number) {
        // Its page offers no action: it says so and goes on.
        page_facts facts;
        // The names are enough: without a file number format_page_lines returns before it looks at
        // the record or the holes.
        facts.names = names;
        tell_error(shown, format_page_lines(facts, charset));
        print_output(shown + ": nothing done\n");
        return false;
    }
    action_files files = action_files_of(hole_list, names, listing);
    action_result result = action == script_action::delete_files ? delete_hole_and_act(files, charset)
                                                                 : fake_out(files, charset);
    tell_error(shown, result.message);
    print_output(shown + ": " + outcome_words(action, result) + "\n");
    // Stricter than the printed word: an action that counted but left a message still leads to
    // exit status 1.
    return result.counted && result.message.empty();
}

}  // namespace

int run_script_actions(script_action action, const std::vector<std::string>& names,
                       text_charset charset) {
    station_listing listing = list_station();
    hole_list_lookup lookup = make_hole_list_lookup(listing.hole_lists);
    bool all_done = true;
    // &= does not short-circuit, so later names are still tried after one fails. All share the
    // listing taken before the first action, so a name given twice is looked up as if nothing had
    // changed.
    for (const std::string& name : names) all_done &= act_on(action, name, listing, lookup, charset);
    // With no names at all, the status depends on the output alone.
    return output_written() && all_done ? 0 : 1;
}
