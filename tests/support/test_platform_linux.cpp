// Station entries and the environment on POSIX systems.
#include "support/test_platform.h"

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "support/program_under_test.h"

// Another platform's program driven from here names its platform.
std::string platform_under_test() {
    const char* platform = std::getenv("TOMRIX_TEST_PLATFORM");
    // An empty variable counts as unset.
    return platform != nullptr && *platform != '\0' ? platform : "linux";
}

bool make_directory(const std::string& name) { return mkdir(name.c_str(), 0755) == 0; }

bool make_symbolic_link(const std::string& target, const std::string& name) {
    return symlink(target.c_str(), name.c_str()) == 0;
}

bool make_fifo(const std::string& name) { return mkfifo(name.c_str(), 0644) == 0; }

// Hidden is a naming rule here (a leading period), not an attribute.
bool make_hidden(const std::string&) { return false; }
bool make_system(const std::string&) { return false; }

void set_environment(const std::string& name, const std::optional<std::string>& value) {
    if (value) {
        setenv(name.c_str(), value->c_str(), 1);
    } else {
        unsetenv(name.c_str());
    }
}

std::optional<std::string> run_unprivileged(const std::string& dir,
                                            const std::function<std::string()>& body) {
    // Changing to another user and clearing the groups needs the superuser, so other callers get
    // none.
    if (geteuid() != 0) return std::nullopt;
    int result_pipe[2];
    if (pipe(result_pipe) != 0) return std::nullopt;
    pid_t child = fork();
    if (child == 0) {
        close(result_pipe[0]);
        // The order matters: the directory is entered and the groups are changed while still the
        // superuser, because after setuid the process may no longer do either.
        if (chdir(dir.c_str()) != 0 || setgroups(0, nullptr) != 0 || setgid(65534) != 0 ||
            setuid(65534) != 0) {
            _exit(1);
        }
        std::string result = body();
        ssize_t written = write(result_pipe[1], result.data(), result.size());
        _exit(written == static_cast<ssize_t>(result.size()) ? 0 : 1);
    }
    // Without this the read loop would not see end of file, as this process would still hold a
    // write end.
    close(result_pipe[1]);
    std::string result;
    char buffer[4096];
    // Read before waiting for the child: a result larger than the pipe's buffer would otherwise
    // leave the child blocked in write and this process in waitpid.
    for (ssize_t count; (count = read(result_pipe[0], buffer, sizeof buffer)) > 0;) {
        result.append(buffer, static_cast<std::size_t>(count));
    }
    close(result_pipe[0]);
    int status = 0;
    // A failed fork is caught here too; with no writer left, the loop above has ended at once with
    // an empty result.
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    return result;
}

std::optional<long> ended_process_id() {
    pid_t child = fork();
    if (child == 0) _exit(0);
    // Once waitpid has reaped the child, its id no longer names a process, not even a zombie.
    if (child < 0 || waitpid(child, nullptr, 0) != child) return std::nullopt;
    return static_cast<long>(child);
}
