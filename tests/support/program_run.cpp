// Pipe-driven runs of the program.
#include "support/program_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

program_result run_with_keys(const std::string& binary, const std::string& dir,
                             const std::string& keys) {
    return run_with_closed_descriptors(binary, dir, keys, {});
}

program_result run_with_closed_descriptors(const std::string& binary, const std::string& dir,
                                           const std::string& keys, const std::vector<int>& closed) {
    int keys_pipe[2];
    int output_pipe[2];
    if (pipe(keys_pipe) != 0 || pipe(output_pipe) != 0) throw std::runtime_error("pipe");
    pid_t pid = fork();
    if (pid == 0) {
        dup2(keys_pipe[0], STDIN_FILENO);
        dup2(output_pipe[1], STDOUT_FILENO);
        int null_fd = open("/dev/null", O_WRONLY);
        dup2(null_fd, STDERR_FILENO);
        for (int fd : {keys_pipe[0], keys_pipe[1], output_pipe[0], output_pipe[1], null_fd}) close(fd);
        for (int fd : closed) close(fd);
        if (chdir(dir.c_str()) != 0) _exit(126);
        execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(keys_pipe[0]);
    close(output_pipe[1]);
    signal(SIGPIPE, SIG_IGN);
    // The keys are few; the pipe holds them all before the program reads.
    ssize_t written = write(keys_pipe[1], keys.data(), keys.size());
    (void)written;
    close(keys_pipe[1]);
    program_result result{-1, 0, {}};
    char buffer[4096];
    ssize_t count;
    while ((count = read(output_pipe[0], buffer, sizeof buffer)) > 0) {
        result.output.append(buffer, static_cast<std::size_t>(count));
    }
    close(output_pipe[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    return result;
}
