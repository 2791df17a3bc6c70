// Runs the built program in a directory with keys from a pipe and its output
// into a pipe, as a script would.
#pragma once

#include <string>

struct program_result {
    int exit_status;  // -1 when it did not exit normally
    int signal;       // the signal that ended it, 0 when none
    std::string output;
};

program_result run_with_keys(const std::string& binary, const std::string& dir,
                             const std::string& keys);
