// Pipe-driven runs of the program.
#include "support/program_run.h"

#include "support/program_under_test.h"
#include "support/tally_rows.h"
#include "support/test_deadlines.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <thread>

namespace {

// One write to a pipe may take only part of the bytes, so the rest is sent again from where it
// stopped. A failed write ends the loop quietly: a program may well end without reading all its
// keys, and the run's result shows how it ended.
void write_all(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
        if (written <= 0) return;
        done += static_cast<std::size_t>(written);
    }
}

// Reads into `output` until it holds `text`; false when the output ends or
// the time runs out first.
bool read_until(int fd, std::string& output, const std::string& text, int timeout_ms) {
    // The deadline is set once, so all the reads together share `timeout_ms`; a program that
    // trickles out bytes cannot extend it.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    // The whole of `output` is searched each time, so a text split between two reads is found, and
    // one that is already there returns without reading.
    while (output.find(text) == std::string::npos) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd ready{fd, POLLIN, 0};
        // A timeout and an interrupted poll both go round again; the check of the time left
        // decides whether to stop.
        if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
        char buffer[4096];
        ssize_t count = read(fd, buffer, sizeof buffer);
        if (count <= 0) return false;
        output.append(buffer, static_cast<std::size_t>(count));
    }
    return true;
}

}  // namespace

// Uses the separator and order of tallies_in, so that a test compares the two directly: (1, 0, 2)
// gives "<C>ontinued: 1|<D>eleted:   0|<F>aked out: 2".
std::string tally_text(int continued, int deleted, int faked_out) {
    return tally_line(tally::continued, continued) + "|" + tally_line(tally::deleted, deleted) + "|" +
           tally_line(tally::faked_out, faked_out);
}

std::string tallies_in(const std::string& output) {
    std::string joined;
    for (tally which : {tally::continued, tally::deleted, tally::faked_out}) {
        std::string label = tally_label(which);
        // The search runs from the end, since a screen drawn more than once leaves earlier
        // summaries in the output.
        std::size_t at = output.rfind(label);
        if (at == std::string::npos) return "no summary";
        // The number ends at the first character that is no digit: for "<D>eleted:   12" and a
        // line end, the label is 13 characters long and 15 are taken. When the output ends with
        // the digits, `end` is npos and substr stops at the output's end.
        std::size_t end = output.find_first_not_of("0123456789", at + label.size());
        if (!joined.empty()) joined += '|';
        joined += output.substr(at, end - at);
    }
    return joined;
}

namespace {

// Reads both pipes to their ends, whichever the program fills first.
void read_both(int output_fd, int errors_fd, program_result& result) {
    pollfd fds[2] = {{output_fd, POLLIN, 0}, {errors_fd, POLLIN, 0}};
    std::string* into[2] = {&result.output, &result.errors};
    int open_count = 2;
    char buffer[4096];
    while (open_count > 0) {
        // There is no time limit here: the loop lasts until both pipes are at their ends, which
        // needs every write end closed, those of the program's own children included.
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            // Any event leads to a read, not POLLIN alone: a pipe whose writer has gone may report
            // only a hangup, and the read then returns the 0 that closes it.
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            ssize_t count = read(fds[i].fd, buffer, sizeof buffer);
            if (count > 0) {
                into[i]->append(buffer, static_cast<std::size_t>(count));
            } else if (count == 0 || errno != EINTR) {
                close(fds[i].fd);
                // poll skips a negative descriptor, so the other pipe can be waited for alone.
                fds[i].fd = -1;
                --open_count;
            }
        }
    }
}

// The unprivileged user must reach the program it runs; a build inside a
// directory only its owner may enter (as `mktemp -d` makes) is out of its
// reach. It runs a copy in a directory that anyone may enter, made once per
// binary and removed when the tests end.
struct reachable_copies {
    std::map<std::string, std::string> of;  // binary -> its copy
    ~reachable_copies() {
        for (const auto& [binary, copy] : of) {
            std::error_code ignored;
            // Each copy has a directory of its own, which goes with it. The error code keeps
            // remove_all from throwing out of a destructor.
            std::filesystem::remove_all(std::filesystem::path(copy).parent_path(), ignored);
        }
    }
};

std::string reachable_copy(const std::string& binary) {
    static reachable_copies copies;
    auto found = copies.of.find(binary);
    if (found != copies.of.end()) return found->second;
    // mkdtemp writes the name it chose over the X's, so this must be a writable array. It makes
    // the directory for its owner only, hence the chmod after it.
    char dir[] = "/tmp/tomrix-program.XXXXXX";
    if (mkdtemp(dir) == nullptr || chmod(dir, 0755) != 0) throw std::runtime_error("mkdtemp");
    // The file name is kept because program_command goes by it when it decides whether another
    // program stands in.
    std::string copy = std::string(dir) + "/" + std::filesystem::path(binary).filename().string();
    std::filesystem::copy_file(binary, copy);
    if (chmod(copy.c_str(), 0755) != 0) throw std::runtime_error("chmod");
    return copies.of[binary] = copy;
}

// One run of the program; `wait_status` is as wait() gives it.
program_result run_once(const std::string& binary, const std::string& dir, const std::string& keys,
                        const run_options& options, int& wait_status) {
    // The copy is made before the fork, so that the cache in this process remembers it for later
    // runs and the superuser's rights are still there. The conditional gives a temporary string,
    // which the reference keeps alive.
    const std::string& program = options.unprivileged ? reachable_copy(binary) : binary;
    int keys_pipe[2];
    int output_pipe[2];
    int errors_pipe[2];
    if (pipe(keys_pipe) != 0 || pipe(output_pipe) != 0 || pipe(errors_pipe) != 0) {
        throw std::runtime_error("pipe");
    }
    pid_t pid = fork();
    if (pid == 0) {
        dup2(keys_pipe[0], STDIN_FILENO);
        dup2(output_pipe[1], STDOUT_FILENO);
        dup2(errors_pipe[1], STDERR_FILENO);
        // The child must not keep the pipe ends under their first numbers: with its own copy of
        // the keys' write end open, its input would never end.
        for (int fd :
             {keys_pipe[0], keys_pipe[1], output_pipe[0], output_pipe[1], errors_pipe[0], errors_pipe[1]}) {
            close(fd);
        }
        if (!options.keys_from.empty()) {
            int keys_file = open(options.keys_from.c_str(), O_RDONLY);
            dup2(keys_file, STDIN_FILENO);
            close(keys_file);
        }
        if (!options.output_to.empty()) {
            int output_file = open(options.output_to.c_str(), O_WRONLY);
            dup2(output_file, STDOUT_FILENO);
            close(output_file);
        }
        // Closing comes after the redirections, because an open takes the lowest free number and
        // would fill a descriptor that is meant to stay closed.
        for (int fd : options.closed) close(fd);
        // The limit outlasts the exec, so it binds the program, and a launcher too where there is
        // one.
        if (options.open_file_limit > 0) {
            rlimit limit{static_cast<rlim_t>(options.open_file_limit),
                         static_cast<rlim_t>(options.open_file_limit)};
            setrlimit(RLIMIT_NOFILE, &limit);
        }
        if (!options.locale.empty()) setenv("LC_ALL", options.locale.c_str(), 1);
        // The directory is entered while the rights are still those of the test, as the
        // unprivileged user might not get in. A relative program path with a slash is looked up
        // from here on. Status 126 marks a failed preparation, 127 a failed exec.
        if (chdir(dir.c_str()) != 0) _exit(126);
        // The groups go first and the user last: after setuid the process no longer has the right
        // to change its groups.
        if (options.unprivileged &&
            (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) {
            _exit(126);
        }
        exec_program_under_test(program, options.arguments);
    }
    // The parent gives up the child's ends; if it held a write end itself, read_both would never
    // see the output end.
    close(keys_pipe[0]);
    close(output_pipe[1]);
    close(errors_pipe[1]);
    // With SIGPIPE ignored, writing to a program that has already ended makes write_all stop
    // instead of killing the test process.
    signal(SIGPIPE, SIG_IGN);
    program_result result;
    write_all(keys_pipe[1], keys);
    bool waits_for_prompt = !options.keys_after_prompt.empty() || options.at_prompt;
    // When the prompt does not come in time, at_prompt and the timed keys are skipped and the
    // input is simply closed. What read_until has read stays in `result.output`, and read_both
    // appends to it.
    if (waits_for_prompt &&
        read_until(output_pipe[0], result.output, "C D F Q : ", scaled_deadline_ms(20000))) {
        if (options.at_prompt) options.at_prompt(pid);
        for (const timed_keys& piece : options.keys_after_prompt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(piece.gap_ms));
            write_all(keys_pipe[1], piece.bytes);
        }
    }
    // This must come before read_both: a program waiting for more keys ends only when its input
    // does.
    close(keys_pipe[1]);
    read_both(output_pipe[0], errors_pipe[0], result);
    int status = 0;
    rusage usage{};
    // Waiting comes after the pipes are drained, since a program blocked on a full pipe would
    // never end. wait4 gives the usage of this run alone.
    wait4(pid, &status, 0, &usage);
    if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    wait_status = status;
    // User and system time are added: 1 s and 0 s with 250000 and 500000 microseconds make 1.75.
    result.cpu_seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return result;
}

// Empty output proves nothing when it went to a file or a descriptor was closed, so such runs do
// not count as silent and are not made again.
bool wrote_nothing(const program_result& result, const run_options& options) {
    return options.output_to.empty() && options.closed.empty() && result.output.empty() &&
           result.errors.empty();
}

// Every entry of `dir` (itself among them) with its kind, size and time of
// change; nothing when it cannot be listed.
std::optional<std::string> station_snapshot(const std::string& dir) {
    DIR* listing = opendir(dir.c_str());
    if (listing == nullptr) return std::nullopt;
    std::vector<std::string> entries;
    while (dirent* entry = readdir(listing)) {
        if (std::string(entry->d_name) == "..") continue;  // the parent changes with other tests
        struct stat status {};
        // lstat describes a link itself, not its target; an entry that is gone by now is left out.
        if (lstat((dir + "/" + entry->d_name).c_str(), &status) != 0) continue;
        entries.push_back(std::string(entry->d_name) + " " + std::to_string(status.st_mode) + " " +
                          std::to_string(status.st_size) + " " + std::to_string(status.st_mtim.tv_sec) + "." +
                          std::to_string(status.st_mtim.tv_nsec));
    }
    closedir(listing);
    // readdir promises no order, and two snapshots of an unchanged directory must compare equal.
    std::sort(entries.begin(), entries.end());
    std::string snapshot;
    for (const std::string& entry : entries) snapshot += entry + "\n";
    return snapshot;
}

}  // namespace

program_result run_with_keys(const std::string& binary, const std::string& dir, const std::string& keys,
                             const run_options& options) {
    // Without a snapshot the loop below never starts, so a run for another platform, or in a
    // directory that cannot be listed, is made exactly once.
    std::optional<std::string> before =
        platform_under_test() == "windows" ? station_snapshot(dir) : std::nullopt;
    int status = 0;
    program_result result = run_once(binary, dir, keys, options, status);
    // Wine's loader now and then exits 1 before the program starts: when
    // nothing was written and the station is as it was, the program never
    // ran, and the same run is made again (twice at most).
    for (int again = 0;
         again < 2 && before && is_wine_start_failure(status, wrote_nothing(result, options)) &&
         station_snapshot(dir) == before;
         ++again) {
        note_wine_start_made_again();
        result = run_once(binary, dir, keys, options, status);
    }
    // Only the last run is judged here; the failed starts before it were noted in the loop.
    note_wine_own_end(status, wrote_nothing(result, options));
    return result;
}

program_result run_with_arguments(const std::string& binary, const std::string& dir,
                                  const std::vector<std::string>& arguments) {
    return run_with_keys(binary, dir, "", {.arguments = arguments});
}
