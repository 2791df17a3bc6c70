// The file actions of Delete and Fake out.
#include "review/file_actions.h"

#include "review/station_files.h"

namespace {

// A file swapped in while being deleted stays under another name: say where.
std::string set_aside_note(delete_outcome outcome, const std::string& name, text_charset charset) {
    // Empty for the other outcomes, so callers can append the note without testing first.
    if (outcome != delete_outcome::set_aside) return {};
    return "Kept as " + display_text(set_aside_name(name), charset) +
           ": another file took its name.\n";
}

}  // namespace

action_files action_files_of(const std::string& file_name, const hole_file_names& names,
                             const station_listing& listing) {
    // A companion name found in the listing goes before the one derived in `names`, which serves
    // when the listing has none.
    return {file_name, companion_on_disk(listing, names.base, "ACT").value_or(names.act),
            companion_on_disk(listing, names.base, "DL").value_or(names.dummy)};
}

action_result delete_hole_and_act(const action_files& files, text_charset charset) {
    // The hole list goes first: if it cannot be deleted, even because it is missing, the act file
    // is left untouched.
    delete_outcome hole = delete_file(files.hole_list);
    if (hole != delete_outcome::deleted) {
        return {false, "Couldn't delete hole file!\n" + set_aside_note(hole, files.hole_list, charset)};
    }
    delete_outcome act = delete_file(files.act);
    // Unlike the hole list, an act file that is already missing counts as done.
    if (act != delete_outcome::deleted && act != delete_outcome::missing) {
        return {false, "Couldn't delete .ACT file!\n" + set_aside_note(act, files.act, charset)};
    }
    return {true, {}};
}

action_result fake_out(const action_files& files, text_charset charset) {
    // Nothing is deleted until the dummy file is in place.
    if (make_dummy_file(files.dummy) == dummy_outcome::failed) {
        return {false, "Couldn't create fake .DL file!\n"};
    }
    // Success here means the dummy stands; a failed delete shows only in the message.
    return {true, delete_hole_and_act(files, charset).message};
}
