// Delete and Fake out on one hole list: what is deleted or created, whether
// it counts, and the failure message. The review page and the actions a
// script calls share these; the page adds only its key prompt.
#pragma once

#include <string>

#include "core/derived_names.h"
#include "core/display_text.h"
#include "platform/station_context.h"

// The files an action on one hole list touches, spelled as on disk.
struct action_files {
    std::string hole_list;
    std::string act;
    std::string dummy;
};

// The hole list `file_name` with its act and dummy files as `names` spell
// them (names_of: as the listing saw them).
action_files action_files_of(const std::string& file_name, const hole_file_names& names);

struct action_result {
    // The tally counts it: Delete when the hole list and act file are gone,
    // Fake out as soon as the dummy exists, whatever the deletion then did.
    bool counted;
    // What went wrong, in the page's words, each line ending in "\n"; empty
    // when nothing did. Untrusted names in it are shown in the context's
    // charset.
    std::string message;
    // Why, in a few words ("read-only"), when the file system said; the
    // script actions add it, the page keeps its words as they are.
    std::string reason;
    // The hole list was (or would be) deleted, its act file not.
    bool act_left;
    // The act file was (or would be) deleted with its hole list; false when
    // there was none to delete.
    bool act_deleted = false;
};

// act: carry the action out. dry_run: make the same checks of the entries
// and the directory, touching nothing, and say what acting would come to.
enum class action_mode { act, dry_run };

// Deletes the hole list, then the act file (gone or never there is fine).
// A hole list that cannot be deleted leaves the act file untouched.
action_result delete_hole_and_act(const action_files& files, const station_context& context,
                                  action_mode mode = action_mode::act);

// Deletes an act file left without its hole list, as the act file of a
// hole list is deleted; one already gone counts as a failure, as a hole
// list already gone does.
action_result delete_lone_act_file(const std::string& act, const station_context& context,
                                   action_mode mode = action_mode::act);

// Makes the empty dummy file (an existing regular one is kept), then
// deletes the hole list and act file. Nothing is deleted when no dummy can
// be made.
action_result fake_out(const action_files& files, const station_context& context,
                       action_mode mode = action_mode::act);
