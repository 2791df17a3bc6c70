// Every way out gives the terminal back and touches no file: signals at
// either prompt and while output is stopped, a closed terminal, a typed
// Ctrl-C. Stopping and resuming as a shell's job takes the terminal again.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <optional>

#include "core/text_window.h"
#include "support/program_under_test.h"
#include "support/temp_station.h"
#include "support/terminal_session.h"
#include "support/test_deadlines.h"

namespace {

// Where the cursor stands, 1-based.
struct cursor_place {
    int row = 0;
    int column = 0;
};

cursor_place cursor_of(const terminal_session& session) {
    return {session.cursor_row(), session.cursor_column()};
}

// The modes are back and the whole screen scrolls again. With `left`, the
// place where the program left the cursor: the cursor is there again, and
// the shell's prompt then appears there whole (a sequence cut short would
// take its first byte).
void expect_terminal_given_back(terminal_session& session, std::optional<cursor_place> left = {}) {
    EXPECT_TRUE(same_modes(session.current_modes(), session.modes_before));
    if (left) {
        EXPECT_EQ(session.cursor_row(), left->row) << "cursor not put back";
        EXPECT_EQ(session.cursor_column(), left->column) << "cursor not put back";
        session.feed_emulator("$ ");
        std::string row = session.row(left->row);
        auto before_prompt = static_cast<std::size_t>(left->column - 1);
        EXPECT_EQ(row.size() > before_prompt ? row.substr(before_prompt) : "", "$")
            << "the prompt is not where the cursor was left: " << row;
    }
    std::string top = session.row(1);
    session.feed_emulator("\x1b[25;1H\n");
    EXPECT_NE(session.row(1), top) << "scroll region still set";
}

double cpu_seconds(const rusage& usage) {
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

class terminal_signals : public temp_station {
  protected:
    void SetUp() override {
        temp_station::SetUp();
        write_two_hole_lists();
        make_read_only("1A2F.HOL");  // so that D stops at the key prompt
        before = names();
    }
    std::set<std::string> before;
};

// The signals of a fault (SIGSEGV, SIGBUS, SIGFPE), which a sanitizer
// build leaves to the sanitizer: it reports them and ends the program its
// own way.
bool fault_left_to_the_sanitizer(int signal_number) {
#if defined(__SANITIZE_ADDRESS__)
    return signal_number == SIGSEGV || signal_number == SIGBUS || signal_number == SIGFPE;
#else
    (void)signal_number;
    return false;
#endif
}

TEST_F(terminal_signals, signals_at_both_prompts_restore_the_terminal) {
    for (int signal_number :
         {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL}) {
        if (fault_left_to_the_sanitizer(signal_number)) continue;
        for (bool at_key_prompt : {false, true}) {
            SCOPED_TRACE(std::string(strsignal(signal_number)) +
                         (at_key_prompt ? " at the key prompt" : " at the menu prompt"));
            terminal_session session(TOMRIX_BINARY, dir);
            ASSERT_TRUE(session.wait_for_menu());
            if (at_key_prompt) {
                // Whichever page comes first, D on it is refused or works;
                // the read-only one leaves the key prompt.
                if (session.row(7) != "File Number: 1A2F") {
                    session.send("c");
                    ASSERT_TRUE(session.wait_for_text(7, "File Number: 1A2F"));
                }
                session.send("d");
                ASSERT_TRUE(session.wait_for_text(24, "Hit any key to continue ..."));
                ASSERT_TRUE(session.wait_until([&] { return session.cursor_row() == 24; }));
            }
            cursor_place left = cursor_of(session);
            kill(session.pid, signal_number);
            int status = session.wait_for_exit();
            ASSERT_TRUE(WIFSIGNALED(status));
            EXPECT_EQ(WTERMSIG(status), signal_number);
            expect_terminal_given_back(session, left);
            EXPECT_EQ(names(), before);
            EXPECT_EQ(read("1A2F.ACT"), "partial");
        }
    }
}

// Memory runs out (the test build's operator new fails from the moment it
// has SIGUSR1) while the page is shown and the next one is drawn: the
// terminal comes back, then the message, and the run ends with status 1.
TEST_F(terminal_signals, running_out_of_memory_gives_the_terminal_back_first) {
    session_options options;
    options.error_to_pipe = true;
    terminal_session session(TOMRIX_ALLOCATION_LIMITED_BINARY, dir, options);
    ASSERT_TRUE(session.wait_for_menu());
    ASSERT_TRUE(raw_modes(session.current_modes()));
    kill(session.pid, SIGUSR1);
    session.send("c");
    int status = session.wait_for_exit();
    EXPECT_EQ(exit_status(status), 1) << (WIFSIGNALED(status) ? strsignal(WTERMSIG(status)) : "");
    EXPECT_EQ(session.error_output, "tomrix: out of memory\n");
    expect_terminal_given_back(session);
    const std::string& output = session.raw_output;
    std::size_t paste_on = output.rfind("\x1b[?2004h");
    std::size_t paste_off = output.rfind("\x1b[?2004l");
    ASSERT_NE(paste_on, std::string::npos);
    EXPECT_TRUE(paste_off != std::string::npos && paste_off > paste_on) << "bracketed paste left on";
    EXPECT_EQ(names(), before);
    EXPECT_EQ(read("1A2F.ACT"), "partial");
}

// The same with standard error on the terminal, as an operator runs it, on
// a terminal of the least height, where the menu's prompt is on the last
// row: the message comes after the terminal is given back, so its line end
// scrolls the whole screen, title and all, by one row. Written while the
// page's scroll region is still set, it would scroll the page under a title
// that stays.
TEST_F(terminal_signals, running_out_of_memory_is_said_on_the_whole_screen) {
    session_options options;
    options.rows = least_rows;
    terminal_session session(TOMRIX_ALLOCATION_LIMITED_BINARY, dir, options);
    ASSERT_TRUE(session.wait_for_menu());
    ASSERT_EQ(session.cursor_row(), options.rows) << "the prompt is not on the last row";
    const std::vector<std::string> page = screen_rows(session, options.rows);
    kill(session.pid, SIGUSR1);
    session.send("c");
    int status = session.wait_for_exit();
    EXPECT_EQ(exit_status(status), 1) << (WIFSIGNALED(status) ? strsignal(WTERMSIG(status)) : "");
    std::vector<std::string> scrolled(page.begin() + 1, page.end());
    scrolled.back() += " tomrix: out of memory";
    scrolled.push_back("");
    EXPECT_EQ(screen_rows(session, options.rows), scrolled);
    expect_terminal_given_back(session);
    EXPECT_EQ(names(), before);
}

// Ctrl-S holds every write to the terminal. The program has read the C and
// is drawing the next page (or about to) when the signal comes.
void stop_output_after_c(terminal_session& session) {
    ASSERT_TRUE(session.wait_for_menu());
    ASSERT_TRUE(session.current_modes().c_iflag & IXON);
    session.send("\x13");  // Ctrl-S
    session.send("c");
    ASSERT_TRUE(session.wait_for_keys_read());
}

// Held by the stopped output, a handler would wait for Ctrl-Q for ever: the
// program must end with no key typed at all.
TEST_F(terminal_signals, signal_while_output_is_stopped_ends_with_the_modes_back) {
    for (int signal_number : {SIGTERM, SIGHUP, SIGQUIT, SIGINT, SIGPIPE}) {
        SCOPED_TRACE(strsignal(signal_number));
        terminal_session session(TOMRIX_BINARY, dir);
        ASSERT_NO_FATAL_FAILURE(stop_output_after_c(session));
        kill(session.pid, signal_number);
        int status = session.wait_for_exit();
        EXPECT_NE(status, -1) << "still running, held by the stopped output";
        if (status == -1) continue;
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), signal_number);
        EXPECT_TRUE(same_modes(session.current_modes(), session.modes_before));
        EXPECT_EQ(names(), before);
    }
}

// An operator whose terminal seems hung after a signal presses Ctrl-C.
TEST_F(terminal_signals, ctrl_c_after_a_signal_while_output_is_stopped_leaves_the_modes_back) {
    terminal_session session(TOMRIX_BINARY, dir);
    ASSERT_NO_FATAL_FAILURE(stop_output_after_c(session));
    kill(session.pid, SIGTERM);
    // The operator's patience, not a verdict: whether the program has ended
    // by then or not, the Ctrl-C below must leave the modes back.
    int status = session.wait_for_exit(300);
    if (status == -1) {
        session.send("\x03");
        status = session.wait_for_exit();
    }
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_TRUE(WTERMSIG(status) == SIGTERM || WTERMSIG(status) == SIGINT) << WTERMSIG(status);
    EXPECT_TRUE(same_modes(session.current_modes(), session.modes_before));
    EXPECT_EQ(names(), before);
}

// A normal end waits for Ctrl-Q to show the summary, but the keyboard is
// the shell's again meanwhile.
TEST_F(terminal_signals, quit_while_output_is_stopped_gives_the_modes_back_first) {
    terminal_session session(TOMRIX_BINARY, dir);
    ASSERT_TRUE(session.wait_for_menu());
    session.send("\x13");
    session.send("q");
    ASSERT_TRUE(
        session.wait_until([&] { return same_modes(session.current_modes(), session.modes_before); }));
    // Nothing is to happen in the next 200 ms: a slow run only makes it truer.
    EXPECT_EQ(session.wait_for_exit(200), -1) << "the summary cannot have been written";
    session.send("\x11");  // Ctrl-Q
    EXPECT_EQ(exit_status(session.wait_for_exit()), 0);
    expect_tally(session, tally::continued, 0);
    expect_terminal_given_back(session);
    EXPECT_EQ(names(), before);
}

TEST_F(terminal_signals, typed_ctrl_c_interrupts) {
    terminal_session session(TOMRIX_BINARY, dir);
    ASSERT_TRUE(session.wait_for_menu());
    cursor_place left = cursor_of(session);
    session.send("\x03");
    int status = session.wait_for_exit();
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGINT);
    expect_terminal_given_back(session, left);
    EXPECT_EQ(names(), before);
}

// A read that fails on a closed terminal is the end of input, never a
// reason to read again: the run ends, and the processor time it used, not
// the wall time of a busy machine, shows that it did not spin meanwhile.
// End of input counts as Q (the summary, then status 0). Where SIGHUP
// takes its default action, the program may read the end of input before
// the signal lands, or be ended by it: both are right. (A closed pseudo-
// terminal's modes cannot be read back: the kernel resets them at the
// hang-up, and a hung-up descriptor answers no tcgetattr.)
TEST_F(terminal_signals, closed_terminal_ends_the_run_without_spinning) {
    for (bool hangup_ignored : {false, true}) {
        SCOPED_TRACE(hangup_ignored ? "SIGHUP ignored" : "SIGHUP default");
        terminal_session session(TOMRIX_BINARY, dir, 25, 80, {}, hangup_ignored);
        ASSERT_TRUE(session.wait_for_menu());
        session.hang_up();
        int status = session.wait_for_exit();
        ASSERT_NE(status, -1) << "still running after the hang-up";
        EXPECT_LT(cpu_seconds(session.usage), 0.5) << "spun after the hang-up";
        bool ended_as_q = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        bool ended_by_hangup = WIFSIGNALED(status) && WTERMSIG(status) == SIGHUP;
        if (hangup_ignored) {
            EXPECT_TRUE(ended_as_q) << "status " << status;
        } else {
            EXPECT_TRUE(ended_as_q || ended_by_hangup) << "status " << status;
        }
        EXPECT_EQ(names(), before);
    }
}

}  // namespace

namespace {

// Asks `done` every few milliseconds until it holds or the deadline passes.
bool wait_until_true(const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(default_deadline_ms());
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        usleep(5000);
    }
    return true;
}

// The child's status once it has ended; -1 when it runs past the deadline
// (then it is killed).
int wait_for_child(pid_t pid) {
    int status = 0;
    if (wait_until_true([&] { return waitpid(pid, &status, WNOHANG) == pid; })) return status;
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

// Everything a descriptor holds until its writers have gone.
std::string read_to_end(int fd) {
    std::string bytes;
    char buffer[4096];
    for (;;) {
        ssize_t count = read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return bytes;
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
}

// Keys from a terminal, output into a pipe (`tomrix > out.txt`, `tomrix |
// tee log`): the keys would act on pages nobody sees, so the run refuses
// before it touches anything, stale hole lists included, and leaves the
// keyboard's terminal as it was.
TEST_F(terminal_signals, keys_on_a_terminal_and_output_in_a_pipe_are_refused_at_start) {
    write("9C15.OLH", "stale");
    before = names();
    int master = -1, slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    termios modes_before{};
    tcgetattr(slave, &modes_before);
    int output[2], errors[2];
    ASSERT_EQ(pipe(output), 0);
    ASSERT_EQ(pipe(errors), 0);
    pid_t pid = fork();
    if (pid == 0) {
        setsid();
        ioctl(slave, TIOCSCTTY, 0);
        dup2(slave, STDIN_FILENO);
        dup2(output[1], STDOUT_FILENO);
        dup2(errors[1], STDERR_FILENO);
        exec_program_under_test(TOMRIX_BINARY);
    }
    close(output[1]);
    close(errors[1]);
    // What it writes fits in the pipes: it ends, or waits for a key.
    int status = wait_for_child(pid);
    std::string shown = read_to_end(output[0]);
    std::string said = read_to_end(errors[0]);
    ASSERT_NE(status, -1) << "the review ran, waiting for keys:\n" << shown;
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(shown, "");
    EXPECT_EQ(said,
              "tomrix: the review shows its pages on a terminal; standard output is not one "
              "(--list writes a report)\n");
    termios after{};
    tcgetattr(slave, &after);
    EXPECT_TRUE(same_modes(after, modes_before));
    EXPECT_EQ(names(), before);
    close(output[0]);
    close(errors[0]);
    close(master);
    close(slave);
}

// Keys from one terminal, the screen on another that goes away during the
// run: the keys still act as the operator types them, and the keyboard's
// terminal gets its modes back when the run ends.
TEST_F(terminal_signals, a_screen_closed_during_the_run_gives_the_keyboard_back) {
    int keys_master = -1, keys_slave = -1, screen_master = -1, screen_slave = -1;
    ASSERT_EQ(openpty(&keys_master, &keys_slave, nullptr, nullptr, nullptr), 0);
    winsize size{25, 80, 0, 0};
    ASSERT_EQ(openpty(&screen_master, &screen_slave, nullptr, nullptr, &size), 0);
    termios modes_before{};
    tcgetattr(keys_slave, &modes_before);
    pid_t pid = fork();
    if (pid == 0) {
        setsid();
        ioctl(keys_slave, TIOCSCTTY, 0);
        dup2(keys_slave, STDIN_FILENO);
        dup2(screen_slave, STDOUT_FILENO);
        exec_program_under_test(TOMRIX_BINARY);
    }
    close(screen_slave);
    // The first page's prompt, then the screen goes.
    std::string screen;
    fcntl(screen_master, F_SETFL, fcntl(screen_master, F_GETFL) | O_NONBLOCK);
    bool prompt = wait_until_true([&] {
        char buffer[4096];
        ssize_t count = ::read(screen_master, buffer, sizeof buffer);
        if (count > 0) screen.append(buffer, static_cast<std::size_t>(count));
        return screen.find("C D F Q : ") != std::string::npos;
    });
    close(screen_master);
    ASSERT_TRUE(prompt) << screen;
    ASSERT_EQ(::write(keys_master, "q", 1), 1);
    int status = wait_for_child(pid);
    ASSERT_NE(status, -1) << "still running after Q";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    termios after{};
    tcgetattr(keys_slave, &after);
    EXPECT_TRUE(same_modes(after, modes_before));
    EXPECT_EQ(names(), before);
    close(keys_master);
    close(keys_slave);
}

// What a shell prints over the screen while its job is stopped.
void shell_writes_over_the_screen(terminal_session& session) {
    session.feed_emulator("\x1b[H\x1b[2J[1]+  Stopped  tomrix\r\n$ fg\r\n");
}

// After `fg` the page is back, the modes are the program's again, and a key
// acts without Enter.
void expect_page_taken_back(terminal_session& session, const std::vector<std::string>& page) {
    ASSERT_TRUE(session.wait_until([&] { return screen_rows(session, 25) == page; }))
        << "the page was not drawn again";
    EXPECT_EQ(session.cursor_row(), 22);
    EXPECT_EQ(session.cursor_column(), 20);
    EXPECT_TRUE(raw_modes(session.current_modes()));
    session.send("q");
    EXPECT_EQ(exit_status(session.wait_for_exit()), 0);
    expect_tally(session, tally::continued, 0);
    EXPECT_TRUE(same_modes(session.current_modes(), session.modes_before));
}

TEST_F(terminal_signals, stopped_in_the_foreground_then_fg_takes_the_terminal_again) {
    struct stop_case {
        const char* name;
        bool typed;  // Ctrl-Z, or SIGSTOP, which the program never sees
    };
    for (const stop_case& stop : {stop_case{"Ctrl-Z", true}, stop_case{"SIGSTOP", false}}) {
        SCOPED_TRACE(stop.name);
        session_options options;
        options.under_shell = true;
        terminal_session session(TOMRIX_BINARY, dir, options);
        ASSERT_TRUE(session.wait_for_menu());
        std::vector<std::string> page = screen_rows(session, 25);
        if (stop.typed) {
            session.send("\x1a");
        } else {
            kill(session.pid, SIGSTOP);
        }
        ASSERT_TRUE(session.wait_for_stop());
        if (stop.typed) expect_terminal_given_back(session);
        EXPECT_TRUE(same_modes(session.current_modes(), session.modes_before));
        shell_writes_over_the_screen(session);
        session.resume_in_foreground();
        expect_page_taken_back(session, page);
        EXPECT_EQ(session.stops, 1);
        EXPECT_EQ(names(), before);
    }
}

// Started without a job-control shell (as its own session's leader) the
// program cannot be stopped: Ctrl-Z gives the terminal back, the stop is
// dropped, and the program must take the terminal again and go on.
TEST_F(terminal_signals, ctrl_z_that_cannot_stop_the_program_leaves_it_working) {
    terminal_session session(TOMRIX_BINARY, dir);
    ASSERT_TRUE(session.wait_for_menu());
    // The whole page is on the screen once the cursor stands after the prompt.
    ASSERT_TRUE(
        session.wait_until([&] { return session.cursor_row() == 22 && session.cursor_column() == 20; }));
    std::vector<std::string> page = screen_rows(session, 25);
    // The terminal turns Ctrl-Z into SIGTSTP and never queues it as a key,
    // so no wait can tell when the program has taken it. None is needed: the
    // emulator gets only what this test feeds it, so with the shell's text
    // fed before the next read of the terminal, all the program writes for
    // the Ctrl-Z lands after that text, and only a redraw brings the page back.
    session.send("\x1a");
    shell_writes_over_the_screen(session);
    expect_page_taken_back(session, page);
}

// After `bg` the terminal is the shell's: the program neither sets its
// modes nor draws, but stops as a read from the background would, so that
// `fg` (which continues only a stopped job) gives it the terminal again.
// With SIGTTOU ignored the kernel would let it set the modes.
TEST_F(terminal_signals, bg_leaves_the_terminal_to_the_shell_until_fg) {
    for (bool tty_output_stop_ignored : {false, true}) {
        SCOPED_TRACE(tty_output_stop_ignored ? "SIGTTOU ignored" : "SIGTTOU default");
        session_options options;
        options.under_shell = true;
        options.ignore_tty_output_stop = tty_output_stop_ignored;
        terminal_session session(TOMRIX_BINARY, dir, options);
        ASSERT_TRUE(session.wait_for_menu());
        std::vector<std::string> page = screen_rows(session, 25);
        session.send("\x1a");
        ASSERT_TRUE(session.wait_for_stop());
        shell_writes_over_the_screen(session);
        std::size_t output_before = session.raw_output.size();
        session.resume_in_background();
        ASSERT_TRUE(session.wait_for_stop()) << "went on in the background";
        EXPECT_TRUE(same_modes(session.current_modes(), session.modes_before));
        EXPECT_EQ(session.raw_output.size(), output_before) << "drew from the background";
        session.resume_in_foreground();
        expect_page_taken_back(session, page);
        EXPECT_EQ(names(), before);
    }
}

}  // namespace
