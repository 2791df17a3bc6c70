// Pipe-driven runs of the program.
#include "support/program_run.h"

#include "support/program_under_test.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

std::string tally_text(int continued, int deleted, int faked_out) {
    return "<C>ontinued: " + std::to_string(continued) + "|<D>eleted:   " + std::to_string(deleted) +
           "|<F>aked out: " + std::to_string(faked_out);
}

std::string tallies_in(const std::string& output) {
    std::string joined;
    for (const char* label : {"<C>ontinued: ", "<D>eleted:   ", "<F>aked out: "}) {
        std::size_t at = output.rfind(label);
        if (at == std::string::npos) return "no summary";
        std::size_t end = output.find_first_not_of("0123456789", at + std::string(label).size());
        if (!joined.empty()) joined += '|';
        joined += output.substr(at, end - at);
    }
    return joined;
}

program_result run_with_keys(const std::string& binary, const std::string& dir,
                             const std::string& keys, const run_options& options) {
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
        if (!options.keys_from.empty()) {
            int keys_file = open(options.keys_from.c_str(), O_RDONLY);
            dup2(keys_file, STDIN_FILENO);
            close(keys_file);
        }
        for (int fd : options.closed) close(fd);
        if (options.open_file_limit > 0) {
            rlimit limit{static_cast<rlim_t>(options.open_file_limit),
                         static_cast<rlim_t>(options.open_file_limit)};
            setrlimit(RLIMIT_NOFILE, &limit);
        }
        if (chdir(dir.c_str()) != 0) _exit(126);
        exec_program_under_test(binary);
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
