// Runs the built program in a directory with keys from a pipe and its output
// into a pipe, as a script would.
#pragma once

#include <string>
#include <vector>

struct program_result {
    int exit_status;  // -1 when it did not exit normally
    int signal;       // the signal that ended it, 0 when none
    std::string output;
};

program_result run_with_keys(const std::string& binary, const std::string& dir,
                             const std::string& keys);

// The same with some of descriptors 0, 1 and 2 closed when the program
// starts: no keys are given when 0 is closed, no output is read when 1 is.
program_result run_with_closed_descriptors(const std::string& binary, const std::string& dir,
                                           const std::string& keys, const std::vector<int>& closed);
