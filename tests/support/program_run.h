// Runs the built program in a directory with keys from a pipe and its output
// into a pipe, as a script would.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct program_result {
    int exit_status = -1;  // -1 when it did not exit normally
    int signal = 0;        // the signal that ended it, 0 when none
    std::string output;
    std::string errors;      // what it wrote on standard error
    double cpu_seconds = 0;  // the program's, user and system
};

// Keys that arrive apart: each piece after its pause.
struct timed_keys {
    int gap_ms;
    std::string bytes;
};

struct run_options {
    // Descriptors among 0, 1 and 2 closed when the program starts: no keys
    // are given when 0 is closed, no output is read when 1 is.
    std::vector<int> closed{};
    long open_file_limit = 0;  // RLIMIT_NOFILE when above 0
    std::string keys_from{};   // a path opened as standard input instead of the keys
    // A path opened as standard output instead of the pipe (/dev/full); no
    // output is read then.
    std::string output_to{};
    // Sent after the keys, once the first page's prompt has been shown.
    std::vector<timed_keys> keys_after_prompt{};
    // Called with the program's process id once the first page's prompt has
    // been shown, before keys_after_prompt: the program is waiting for a key.
    std::function<void(int pid)> at_prompt{};
    std::vector<std::string> arguments{};  // the command line after the program's name
    // Runs as the unprivileged user nobody (user and group 65534), after
    // entering the directory: the superuser may read and write anything.
    bool unprivileged = false;
    // LC_ALL for the program (the keyboard's charset is the locale's);
    // empty: the runner's own.
    std::string locale{};
};

program_result run_with_keys(const std::string& binary, const std::string& dir, const std::string& keys,
                             const run_options& options = {});

// A run with no keys (input at its end at once) and `arguments`.
program_result run_with_arguments(const std::string& binary, const std::string& dir,
                                  const std::vector<std::string>& arguments);

// The three tally lines of the last summary in `output`, joined with '|';
// "no summary" when there is none.
std::string tallies_in(const std::string& output);

// The same as tallies_in shows them.
std::string tally_text(int continued, int deleted, int faked_out);
