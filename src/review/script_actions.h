// Delete and Fake out called from a script (--delete, --fake-out): each
// NAME acted on exactly as D or F on its page, without the key prompt.
#pragma once

#include <string>
#include <vector>

#include "receiver_files/display_text.h"

enum class script_action { delete_files, fake_out };

// Acts on the hole list each of `names` means (see find_hole_list), in
// the current directory as one listing saw it; stale hole lists are left
// alone. Says on standard output, one line per name, what was done, and on
// standard error what went wrong, in the page's words; names are shown in
// `charset`. Returns the exit status: 0 when every name was done in full,
// otherwise 1.
int run_script_actions(script_action action, const std::vector<std::string>& names,
                       text_charset charset);
