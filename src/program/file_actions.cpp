// The file actions of Delete and Fake out.
#include "program/file_actions.h"

namespace {

// A file swapped in while being deleted stays under another name: say
// where. One that another run took back meanwhile is under its own name.
std::string set_aside_note(delete_outcome outcome, const std::string& name, const station_context& context) {
    if (outcome == delete_outcome::put_back_by_another_run) return "not deleted: another run put it back\n";
    if (outcome != delete_outcome::set_aside) return {};
    return "Kept as " + display_text(context.files.set_aside_name(name), context.charset) +
           ": another file took its name.\n";
}

std::string reason_of(delete_outcome outcome) {
    switch (outcome) {
        case delete_outcome::read_only: return "read-only";
        case delete_outcome::not_regular: return "not a regular file";
        case delete_outcome::read_only_file_system: return "read-only file system";
        case delete_outcome::private_name_taken: return "another file holds the private name";
        case delete_outcome::permission_denied: return "permission denied";
        case delete_outcome::deleted:
        case delete_outcome::set_aside:  // its note says why
        case delete_outcome::put_back_by_another_run:
        case delete_outcome::missing:
        case delete_outcome::failed: break;
    }
    return {};
}

std::string reason_of(dummy_outcome outcome) {
    switch (outcome) {
        case dummy_outcome::not_regular: return "not a regular file";
        case dummy_outcome::read_only_file_system: return "read-only file system";
        case dummy_outcome::permission_denied: return "permission denied";
        case dummy_outcome::created:
        case dummy_outcome::kept:
        case dummy_outcome::failed: break;
    }
    return {};
}

delete_outcome delete_or_check(const std::string& name, station_file_system& files, action_mode mode) {
    return mode == action_mode::act ? files.delete_file(name) : files.check_delete(name);
}

// A deletion that failed: the page's `words`, the note on where the file
// is, and the reason.
action_result not_deleted(const std::string& words, delete_outcome outcome, const std::string& name,
                          const station_context& context, bool act_left) {
    return {false, words + set_aside_note(outcome, name, context), reason_of(outcome), act_left};
}

}  // namespace

action_files action_files_of(const std::string& file_name, const hole_file_names& names) {
    return {file_name, names.act, names.dummy};
}

action_result delete_hole_and_act(const action_files& files, const station_context& context,
                                  action_mode mode) {
    delete_outcome hole = delete_or_check(files.hole_list, context.files, mode);
    if (hole != delete_outcome::deleted) {
        return not_deleted("Couldn't delete hole file!\n", hole, files.hole_list, context, false);
    }
    delete_outcome act = delete_or_check(files.act, context.files, mode);
    if (act != delete_outcome::deleted && act != delete_outcome::missing) {
        return not_deleted("Couldn't delete .ACT file!\n", act, files.act, context, true);
    }
    return {true, {}, {}, false, act == delete_outcome::deleted};
}

action_result delete_lone_act_file(const std::string& act, const station_context& context, action_mode mode) {
    delete_outcome outcome = delete_or_check(act, context.files, mode);
    if (outcome != delete_outcome::deleted) {
        return not_deleted("Couldn't delete .ACT file!\n", outcome, act, context, false);
    }
    return {true, {}, {}, false};
}

action_result fake_out(const action_files& files, const station_context& context, action_mode mode) {
    dummy_outcome dummy = mode == action_mode::act ? context.files.make_dummy_file(files.dummy)
                                                   : context.files.check_dummy_file(files.dummy);
    if (dummy != dummy_outcome::created && dummy != dummy_outcome::kept) {
        return {false, "Couldn't create fake .DL file!\n", reason_of(dummy), false};
    }
    action_result deletion = delete_hole_and_act(files, context, mode);
    return {true, deletion.message, deletion.reason, deletion.act_left, deletion.act_deleted};
}
