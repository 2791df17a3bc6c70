// Pseudo-terminal sessions under libvterm.
#include "support/terminal_session.h"

#include <gtest/gtest.h>

#include "support/program_under_test.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace {

// The screen's characters as UTF-8 text. Deliberately not the program's
// append_utf8: the rows the tests compare are what the emulator decoded
// from the program's bytes, so an encoder shared with the program would let
// a fault in it read back as correct text.
void append_utf8(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // Worked example for this three-byte case: U+2500 gives 0xE0 | 2, 0x80 | 0x14 and 0x80 |
        // 0, the bytes E2 94 80.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// libvterm calls this with the session's `events` as `user`. A title is recorded even when it
// repeats the last one; any other property is compared with its last known value. Returning 1
// tells libvterm the property was handled.
int on_set_property(VTermProp property, VTermValue* value, void* user) {
    auto* events = static_cast<terminal_events*>(user);
    if (property == VTERM_PROP_TITLE || property == VTERM_PROP_ICONNAME) {
        events->titles.emplace_back(value->string ? value->string : "");
    } else {
        // Restoring a saved cursor reports its properties again; only a
        // new value is a change.
        int number = value->number;
        // VTermValue is a union, so the member read has to match the property's type; these four
        // are booleans.
        if (property == VTERM_PROP_CURSORVISIBLE || property == VTERM_PROP_CURSORBLINK ||
            property == VTERM_PROP_ALTSCREEN || property == VTERM_PROP_REVERSE) {
            number = value->boolean;
        }
        auto known = events->properties.find(property);
        // A property not seen before counts as a change too. With cursor visibility known as 1,
        // reports of 1, 0, 0 add one change in all.
        if (known == events->properties.end() || known->second != number) ++events->mode_changes;
        events->properties[property] = number;
    }
    return 1;
}

int on_bell(void* user) {
    ++static_cast<terminal_events*>(user)->bells;
    return 1;
}

// Callbacks left out stay null, and libvterm skips those. The table has static lifetime because
// libvterm keeps the pointer, not a copy.
const VTermScreenCallbacks screen_callbacks = [] {
    VTermScreenCallbacks callbacks{};
    callbacks.settermprop = on_set_property;
    callbacks.bell = on_bell;
    return callbacks;
}();

// The steady clock keeps deadlines from moving when the system's wall clock is set.
long long now_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// What the job-control shell tells the test about its one job.
struct shell_report {
    // `status` is a raw wait status as wait4 fills it, and 0 in a `started` report. The struct
    // crosses the pipe as plain bytes, which works because both ends are forks of one process.
    enum kind_type { started, stopped, ended } kind;
    pid_t pid;
    int status;
    rusage usage;
};

void send_report(int fd, const shell_report& report) {
    ssize_t written = write(fd, &report, sizeof report);  // below PIPE_BUF: whole or not at all
    (void)written;
}

// The references point at the constructor's arguments, which outlive the fork because the child
// uses them from inside the constructor. `env` is a copy of its own, since entries are replaced in
// it.
struct launch {
    const std::string& binary;
    const std::string& dir;
    std::vector<std::string> env;
    bool ignore_hangup;
    bool ignore_tty_output_stop;
    int error_fd;  // -1: the terminal
    bool keyboard_read_only;
    const std::vector<std::string>& arguments;
    long open_file_limit;
};

// In the child: the terminal as standard input, output and error, then the
// program. No core file lands in the station directory on SIGQUIT.
[[noreturn]] void exec_program(int slave, launch& how) {
    dup2(slave, STDIN_FILENO);
    if (how.keyboard_read_only) {
        // The access mode belongs to the open file description, so a dup of the slave would still
        // be writable. Opening the terminal by name makes a new description that is read-only.
        int keyboard = open(ttyname(slave), O_RDONLY | O_NOCTTY);
        if (keyboard < 0) _exit(126);
        dup2(keyboard, STDIN_FILENO);
        close(keyboard);
    }
    dup2(slave, STDOUT_FILENO);
    dup2(how.error_fd >= 0 ? how.error_fd : slave, STDERR_FILENO);
    close(slave);
    if (how.error_fd >= 0) close(how.error_fd);
    if (chdir(how.dir.c_str()) != 0) _exit(126);
    rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    if (how.open_file_limit > 0) {
        rlimit limit{static_cast<rlim_t>(how.open_file_limit), static_cast<rlim_t>(how.open_file_limit)};
        setrlimit(RLIMIT_NOFILE, &limit);
    }
    // Ignored signals stay ignored across exec, so these are set explicitly. Under the job shell
    // it matters for SIGTTOU, which the shell ignores and the job inherits at its fork.
    signal(SIGHUP, how.ignore_hangup ? SIG_IGN : SIG_DFL);
    // As a shell starts a command, whatever this test process ignores.
    signal(SIGPIPE, SIG_DFL);
    signal(SIGTTOU, how.ignore_tty_output_stop ? SIG_IGN : SIG_DFL);
    // The blocked-signal mask also survives exec, so the program starts with nothing blocked.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    exec_program_under_test(how.binary, how.arguments, &how.env);
}

// The shell obeys one-letter commands: 'f' (fg) and 'b' (bg); when its job
// stops in the foreground it takes the terminal and its line modes back. It
// ends after the job.
[[noreturn]] void run_job_shell(int slave, launch& how, int commands, int reports) {
    signal(SIGTTOU, SIG_IGN);  // it moves the terminal between process groups
    termios line_modes{};
    // Saved before the fork, so these are the modes from before the job could change them.
    tcgetattr(slave, &line_modes);
    pid_t job = fork();
    if (job == 0) {
        // Parent and child both set the process group and the foreground group. Whichever runs
        // first, the job has the terminal before it execs, and the shell's later calls find the
        // group in place.
        setpgid(0, 0);
        tcsetpgrp(slave, getpid());
        close(commands);
        close(reports);
        exec_program(slave, how);
    }
    // Ignored after the fork, so that a hang-up does not end the shell before it has reported how
    // the job ended.
    signal(SIGHUP, SIG_IGN);
    setpgid(job, job);
    tcsetpgrp(slave, job);
    send_report(reports, {shell_report::started, job, 0, {}});
    bool in_foreground = true;
    bool stopped = false;
    for (;;) {
        pollfd command{commands, POLLIN, 0};
        // The 5 ms timeout also paces the loop: with no command waiting, the job's state is still
        // checked about every 5 ms.
        if (poll(&command, 1, 5) > 0) {
            char letter = 0;
            // A read that brings no byte means the session has closed its end, so the job is
            // killed and wait4 below then ends the loop. `letter` stays 0 and matches no command.
            if (read(commands, &letter, 1) != 1) kill(job, SIGKILL);
            if (letter == 'f') {
                // The terminal is handed over before SIGCONT, so the job wakes up already in the
                // foreground and is not stopped again for touching the terminal from the
                // background.
                tcsetpgrp(slave, job);
                in_foreground = true;
            }
            if (letter == 'b' || (letter == 'f' && stopped)) {
                stopped = false;
                // The negative id signals the job's whole process group.
                kill(-job, SIGCONT);
            }
        }
        shell_report report{shell_report::ended, job, 0, {}};
        // WNOHANG returns 0 while nothing has changed, and WUNTRACED makes a stop show up as well
        // as an end. The report starts out as `ended` and is relabelled below for a stop.
        if (wait4(job, &report.status, WNOHANG | WUNTRACED, &report.usage) != job) continue;
        if (WIFSTOPPED(report.status)) {
            // A job that stops in the background does not hold the terminal, so there is nothing
            // to take back and the modes are left alone.
            if (in_foreground) {
                tcsetpgrp(slave, getpgrp());
                tcsetattr(slave, TCSANOW, &line_modes);
            }
            in_foreground = false;
            stopped = true;
            report.kind = shell_report::stopped;
            send_report(reports, report);
            continue;
        }
        send_report(reports, report);
        // _exit skips the exit handlers and buffered output copied from the test process at the
        // fork.
        _exit(0);
    }
}

}  // namespace

terminal_session::terminal_session(const std::string& binary, const std::string& dir, int screen_rows,
                                   int screen_columns, const std::vector<std::string>& environment,
                                   bool ignore_hangup)
    : terminal_session(binary, dir,
                       session_options{screen_rows, screen_columns, environment, ignore_hangup}) {}

// Sets up the terminal and emulator, builds the environment and forks. On return `pid` is the
// program itself, whether it is a direct child or the job shell's child, and the descriptors that
// pump drains are non-blocking.
terminal_session::terminal_session(const std::string& binary, const std::string& dir,
                                   const session_options& options)
    : rows(options.rows), columns(options.columns) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) throw std::runtime_error("openpty");
    // Done before `modes_before` is read, so the flags are part of the modes a test later compares
    // against.
    if (options.input_flags_set != 0) {
        termios modes{};
        tcgetattr(slave, &modes);
        modes.c_iflag |= options.input_flags_set;
        tcsetattr(slave, TCSANOW, &modes);
    }
    tcgetattr(slave, &modes_before);
    vt = vterm_new(rows, columns);
    vterm_set_utf8(vt, 1);
    screen = vterm_obtain_screen(vt);
    vterm_screen_set_callbacks(screen, &screen_callbacks, &events);
    // The callbacks are already in place, so the reset fills `events.properties` with the starting
    // values. Later reports of those same values then do not count as changes.
    vterm_screen_reset(screen, 1);
    events.mode_changes = 0;  // the reset reports the starting values

    launch how{binary,
               dir,
               {"TERM=xterm", "LANG=C.UTF-8", "PATH=/usr/bin:/bin"},
               options.ignore_hangup,
               options.ignore_tty_output_stop,
               -1,
               options.keyboard_read_only,
               options.arguments,
               options.open_file_limit};
    // Passed-through variables go in first and `options.environment` after them, so an explicit
    // entry wins over one of the same name from the test's environment.
    std::vector<std::string> entries;
    for (const std::string& name : options.passed_through) {
        if (const char* value = std::getenv(name.c_str())) entries.push_back(name + "=" + value);
    }
    entries.insert(entries.end(), options.environment.begin(), options.environment.end());
    for (const std::string& entry : entries) {
        // The name keeps its '=', so "TERM=vt100" removes "TERM=xterm" but would leave
        // "TERMINFO=x" in place.
        std::string name = entry.substr(0, entry.find('=') + 1);
        std::erase_if(how.env, [&](const std::string& e) { return e.rfind(name, 0) == 0; });
        how.env.push_back(entry);
    }
    int error[2] = {-1, -1};
    if (options.error_to_pipe && pipe(error) != 0) throw std::runtime_error("pipe");
    how.error_fd = error[1];
    int commands[2] = {-1, -1};
    int reports[2] = {-1, -1};
    if (options.under_shell && (pipe(commands) != 0 || pipe(reports) != 0)) {
        throw std::runtime_error("pipe");
    }
    pid_t child = fork();
    if (child == 0) {
        // A new session has no controlling terminal and makes the child its leader, which
        // TIOCSCTTY requires. The slave then becomes the controlling terminal, so its keyboard
        // signals and hang-up reach the program.
        setsid();
        ioctl(slave, TIOCSCTTY, 0);
        // A copy of the master left open here would keep the terminal alive after hang_up, and no
        // SIGHUP would come.
        close(master);
        if (error[0] >= 0) close(error[0]);
        if (!options.under_shell) exec_program(slave, how);
        close(commands[1]);
        close(reports[0]);
        run_job_shell(slave, how, commands[0], reports[1]);
    }
    if (error[1] >= 0) close(error[1]);
    error_pipe = error[0];
    // The read loops in pump and read_error_output run until read has nothing more; without
    // O_NONBLOCK they would block there.
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    if (error_pipe >= 0) fcntl(error_pipe, F_SETFL, fcntl(error_pipe, F_GETFL) | O_NONBLOCK);
    if (!options.under_shell) {
        pid = child;
        return;
    }
    shell = child;
    close(commands[0]);
    close(reports[1]);
    shell_commands = commands[1];
    shell_reports = reports[0];
    shell_report report{};
    // This read blocks until the shell's `started` report arrives. The parent's copy of the write
    // end is closed above, so a shell that dies early gives end of file and the exception instead
    // of a hang.
    if (read(shell_reports, &report, sizeof report) != sizeof report) {
        throw std::runtime_error("job shell");
    }
    pid = report.pid;
    // Switched to non-blocking after the first report, because read_reports polls from here on.
    fcntl(shell_reports, F_SETFL, fcntl(shell_reports, F_GETFL) | O_NONBLOCK);
}

terminal_session::~terminal_session() {
    // A program that ended by itself while the test waited for something
    // else (wine's loader failing at the start never shows the menu).
    if (pid > 0 && !exited) {
        read_reports();
        // Under the shell the program is not this process's child and cannot be waited for here;
        // its end comes through read_reports instead.
        if (!exited && shell < 0 && waitpid(pid, &status, WNOHANG) == pid) exited = true;
        if (exited) note_wine_own_end(status, raw_output.empty() && error_output.empty());
    }
    if (pid > 0 && !exited) {
        kill(pid, SIGKILL);
        if (shell < 0) waitpid(pid, nullptr, 0);
    }
    if (shell > 0) {
        // Closing the command pipe tells a shell that is still running to kill its job. The report
        // pipe stays open until the shell is gone, so its last report still has a reader.
        close(shell_commands);
        waitpid(shell, nullptr, 0);
        close(shell_reports);
    }
    if (error_pipe >= 0) close(error_pipe);
    if (master >= 0) close(master);
    if (slave >= 0) close(slave);
    vterm_free(vt);
}

// The master is non-blocking, so input that does not fit in the terminal's queue shows up as a
// short or failed write and throws.
void terminal_session::send(const std::string& bytes) {
    ssize_t written = write(master, bytes.data(), bytes.size());
    if (written != static_cast<ssize_t>(bytes.size())) throw std::runtime_error("short write");
}

void terminal_session::feed_emulator(const std::string& bytes) {
    vterm_input_write(vt, bytes.data(), bytes.size());
}

// `timeout_ms` bounds the wait for terminal output; reports and error output are taken as they
// stand. After hang_up the master is -1, and those two are still collected.
void terminal_session::pump(int timeout_ms) {
    read_reports();
    read_error_output();
    if (master < 0) return;
    pollfd input{master, POLLIN, 0};
    if (poll(&input, 1, timeout_ms) <= 0) return;
    char buffer[4096];
    ssize_t count;
    while ((count = read(master, buffer, sizeof buffer)) > 0) {
        raw_output.append(buffer, static_cast<std::size_t>(count));
        // A chunk may end inside an escape sequence or a UTF-8 character; libvterm keeps its
        // parser state between calls.
        vterm_input_write(vt, buffer, static_cast<std::size_t>(count));
    }
}

void terminal_session::read_reports() {
    if (shell_reports < 0) return;
    shell_report report{};
    // Reports are written whole, so each read yields one complete struct. Several may have queued
    // up since the last call.
    while (read(shell_reports, &report, sizeof report) == sizeof report) {
        if (report.kind == shell_report::stopped) ++stops;
        if (report.kind == shell_report::ended) {
            exited = true;
            status = report.status;
            usage = report.usage;
        }
    }
}

void terminal_session::read_error_output() {
    if (error_pipe < 0) return;
    char buffer[4096];
    ssize_t count;
    while ((count = read(error_pipe, buffer, sizeof buffer)) > 0) {
        error_output.append(buffer, static_cast<std::size_t>(count));
    }
}

bool terminal_session::wait_until(const std::function<bool()>& done, int timeout_ms) {
    long long deadline = now_ms() + timeout_ms;
    for (;;) {
        // Output already waiting is taken in before the first check, so the condition is tested at
        // least once even with a timeout of 0.
        pump(0);
        if (done()) return true;
        if (now_ms() >= deadline) return false;
        pump(10);
    }
}

bool terminal_session::wait_for_text(int screen_row, const std::string& text, int timeout_ms) {
    return wait_until([&] { return row(screen_row).find(text) != std::string::npos; }, timeout_ms);
}

bool terminal_session::wait_for_keys_read(int timeout_ms) {
    return wait_until(
        [&] {
            int unread = 0;
            // FIONREAD on the slave asks for the input still queued for the program. An empty
            // queue means the keys were read, not that the program has acted on them.
            return ioctl(slave, FIONREAD, &unread) == 0 && unread == 0;
        },
        timeout_ms);
}

bool terminal_session::wait_for_menu(int timeout_ms) { return wait_for_text(22, "C D F Q :", timeout_ms); }

int terminal_session::wait_for_exit(int timeout_ms) {
    long long deadline = now_ms() + timeout_ms;
    // Under the shell, pump sets `exited` through read_reports; otherwise wait4 reaps the program
    // here. Once it has ended, a further call skips the loop and returns the same status.
    while (!exited) {
        pump(10);
        if (shell < 0 && wait4(pid, &status, WNOHANG, &usage) == pid) {
            exited = true;
        } else if (!exited && now_ms() >= deadline) {
            return -1;
        }
    }
    pump(0);  // what it wrote last
    note_wine_own_end(status, raw_output.empty() && error_output.empty());
    return status;
}

bool terminal_session::wait_for_stop(int timeout_ms) {
    // A stop that an earlier pump already counted does not satisfy this wait; one still queued in
    // the pipe does.
    int stops_before = stops;
    return wait_until([&] { return stops > stops_before; }, timeout_ms);
}

void terminal_session::tell_shell(char command) {
    if (write(shell_commands, &command, 1) != 1) throw std::runtime_error("job shell");
}

void terminal_session::resume_in_foreground() { tell_shell('f'); }

void terminal_session::resume_in_background() { tell_shell('b'); }

void terminal_session::hang_up() {
    // Both ends are closed in this process. The -1 values make pump skip the terminal and keep the
    // destructor from closing the descriptors twice.
    close(master);
    master = -1;
    close(slave);
    slave = -1;
}

void terminal_session::resize(int new_rows, int new_columns) {
    pump(0);  // what was written at the old size
    rows = new_rows;
    columns = new_columns;
    // The emulator is resized before the kernel is told, so what the program draws on SIGWINCH
    // lands on a screen of the new size.
    vterm_set_size(vt, rows, columns);
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    ioctl(master, TIOCSWINSZ, &size);
}

std::string terminal_session::row(int screen_row) const {
    std::string text;
    for (int column = 0; column < columns; ++column) {
        VTermScreenCell cell{};
        vterm_screen_get_cell(screen, VTermPos{screen_row - 1, column}, &cell);
        // An empty cell holds 0 and is read as a space, which keeps later columns in position.
        append_utf8(text, cell.chars[0] == 0 ? ' ' : cell.chars[0]);
    }
    // "AB   " has its last non-space at index 1, so two characters are kept. For a blank row npos
    // + 1 wraps to 0 and the result is empty.
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

int terminal_session::cursor_row() const {
    VTermPos position{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt), &position);
    return position.row + 1;
}

int terminal_session::cursor_column() const {
    VTermPos position{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt), &position);
    return position.col + 1;
}

// Matches within a single row, so text that wraps onto the next row is not found, nor is one that
// relies on the trailing spaces row cuts.
bool terminal_session::screen_contains(const std::string& text) const {
    for (int r = 1; r <= rows; ++r) {
        if (row(r).find(text) != std::string::npos) return true;
    }
    return false;
}

termios terminal_session::current_modes() const {
    termios modes{};
    tcgetattr(slave, &modes);
    return modes;
}

bool same_modes(const termios& a, const termios& b) {
    // Compares the four flag words and the control characters; line speeds are left out.
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

bool raw_modes(const termios& modes) { return (modes.c_lflag & (ICANON | ECHO)) == 0; }

// An exit with code 3 gives 3; an end by SIGKILL gives -1.
int exit_status(int wait_status) { return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1; }

std::vector<std::string> screen_rows(const terminal_session& session, int rows) {
    std::vector<std::string> text;
    for (int r = 1; r <= rows; ++r) text.push_back(session.row(r));
    return text;
}

void expect_menu(const terminal_session& session) {
    EXPECT_EQ(session.row(17), "         <C>ontinue to receive this file (TOMRIX does nothing)");
    EXPECT_EQ(session.row(18), "         <D>elete this partially received file");
    EXPECT_EQ(session.row(19), "         <F>ake out NEXIL with a dummy .DL file");
    EXPECT_EQ(session.row(20), "         <Q>uit TOMRIX");
    EXPECT_EQ(session.row(22), "         C D F Q :");
    EXPECT_EQ(session.cursor_row(), 22);
    // row cuts the space after the prompt, so the cursor checks for it: nine spaces, nine
    // characters of prompt and one space put the cursor in column 20.
    EXPECT_EQ(session.cursor_column(), 20);
}

void expect_tally(const terminal_session& session, tally which, int count) {
    // The shared check takes a function that reads a row, so it needs to know nothing of the
    // session.
    expect_tally_row([&](int row) { return session.row(row); }, which, count);
}

void expect_summary(const terminal_session& session, int continued, int deleted, int faked_out) {
    expect_summary_rows([&](int row) { return session.row(row); }, continued, deleted, faked_out);
}
