// The program under test, natively or under a launcher.
#include "support/program_under_test.h"

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <sstream>

extern char** environ;

namespace {

std::string environment_value(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// Only the exact file name counts, whatever the directory; other binaries are started as they are
// named.
bool names_the_tomrix_binary(const std::string& binary) {
    std::size_t slash = binary.rfind('/');
    return binary.substr(slash == std::string::npos ? 0 : slash + 1) == "tomrix";
}

}  // namespace

std::vector<std::string> program_command(const std::string& binary,
                                         const std::vector<std::string>& arguments) {
    std::vector<std::string> command;
    std::string other = environment_value("TOMRIX_TEST_PROGRAM");
    if (!other.empty() && names_the_tomrix_binary(binary)) {
        // The launcher is split at white space with no quoting: "qemu-aarch64 -L
        // /usr/aarch64-linux-gnu" gives three words before the program. With no launcher set, the
        // program itself comes first.
        std::istringstream launcher(environment_value("TOMRIX_TEST_LAUNCHER"));
        for (std::string word; launcher >> word;) command.push_back(word);
        command.push_back(other);
    } else {
        command.push_back(binary);
    }
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
}

void exec_program_under_test(const std::string& binary, const std::vector<std::string>& arguments,
                             const std::vector<std::string>* environment) {
    std::vector<std::string> command = program_command(binary, arguments);
    std::vector<char*> argv;
    // The pointers lead into the strings of `command`, which must stay unchanged until the exec.
    for (std::string& word : command) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<std::string> env_copy = environment != nullptr ? *environment : std::vector<std::string>{};
    std::vector<char*> envp;
    for (std::string& entry : env_copy) envp.push_back(entry.data());
    envp.push_back(nullptr);
    // Null and empty differ: null passes on this process's environment, an empty vector gives the
    // program none at all.
    char** env = environment != nullptr ? envp.data() : environ;
    // The launcher is found on PATH; a binary is named by its path.
    if (command[0].find('/') == std::string::npos) {
        execvpe(command[0].c_str(), argv.data(), env);
    } else {
        execve(command[0].c_str(), argv.data(), env);
    }
    // Reached only when the exec failed. _exit runs no exit handlers and flushes no buffers that
    // the fork copied from the test process.
    _exit(127);
}

std::string plain_line(const std::string& text) {
    return text + (platform_under_test() == "windows" ? "\r\n" : "\n");
}

namespace {

// One write, so that the line is whole among the test's own output.
void write_error_line(const std::string& line) {
    std::string whole = line + "\n";
    ssize_t written = write(STDERR_FILENO, whole.data(), whole.size());
    (void)written;
}

}  // namespace

bool is_wine_start_failure(int wait_status, bool wrote_nothing) {
    return platform_under_test() == "windows" && WIFEXITED(wait_status) && WEXITSTATUS(wait_status) == 1 &&
           wrote_nothing;
}

void note_wine_own_end(int wait_status, bool wrote_nothing) {
    if (platform_under_test() != "windows") return;
    if (WIFSIGNALED(wait_status) && WTERMSIG(wait_status) == SIGKILL) {
        write_error_line(std::string(wine_own_end_mark) + "SIGKILL");
    } else if (is_wine_start_failure(wait_status, wrote_nothing)) {
        write_error_line(std::string(wine_own_end_mark) + "status 1 before the program wrote anything");
    }
}

void note_wine_start_made_again() {
    write_error_line(
        "wine's loader failed a start (status 1, nothing written, the station untouched): made again");
}
