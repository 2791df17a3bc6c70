// The built program on a pseudo-terminal, its screen read through a real
// terminal emulator (libvterm).
#pragma once

#include <sys/resource.h>
#include <sys/types.h>
#include <termios.h>
#include <vterm.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/tally_rows.h"
#include "support/test_deadlines.h"

struct terminal_events {
    std::vector<std::string> titles;  // window or icon titles set
    int bells = 0;
    int mode_changes = 0;           // other terminal properties given a new value
    std::map<int, int> properties;  // their values
};

struct session_options {
    int rows = 25;
    int columns = 80;
    std::vector<std::string> environment;  // each entry replaces one of the same name
    bool ignore_hangup = false;
    // Started with SIGTTOU ignored: then the kernel no longer stops a
    // background job that sets the terminal's modes, and lets it set them.
    bool ignore_tty_output_stop = false;
    // Runs the program as a job of a small job-control shell: in a process
    // group of its own, in the terminal's foreground, so that Ctrl-Z stops
    // it. As an interactive shell (bash) does, the shell takes the terminal
    // back with its line modes when the job stops in the foreground, and
    // sends SIGCONT on fg only to a stopped job.
    bool under_shell = false;
    // Standard error into `error_output` instead of onto the terminal.
    bool error_to_pipe = false;
    // Standard input the terminal opened again for reading only, as
    // `tomrix </dev/tty` has it.
    bool keyboard_read_only = false;
    // Input flags (ISTRIP) set on the terminal before the program starts.
    tcflag_t input_flags_set = 0;
    std::vector<std::string> arguments{};  // the command line after the program's name
    long open_file_limit = 0;              // RLIMIT_NOFILE when above 0
    // Variables passed on from the test's own environment where it sets them
    // (a launcher needs its own: wine its WINEPREFIX, WINEDEBUG and HOME).
    std::vector<std::string> passed_through = {};
};

struct terminal_session {
    terminal_session(const std::string& binary, const std::string& dir, int rows = 25, int columns = 80,
                     const std::vector<std::string>& environment = {}, bool ignore_hangup = false);
    terminal_session(const std::string& binary, const std::string& dir, const session_options& options);
    ~terminal_session();
    terminal_session(const terminal_session&) = delete;
    terminal_session& operator=(const terminal_session&) = delete;

    void send(const std::string& bytes);
    // Feeds the program's output to the emulator until `done` holds or
    // `timeout_ms` passes. True when it held. Every wait below ends as soon
    // as its condition holds; the deadline only bounds a failing test.
    bool wait_until(const std::function<bool()>& done, int timeout_ms = default_deadline_ms());
    bool wait_for_text(int screen_row, const std::string& text, int timeout_ms = default_deadline_ms());
    // Waits for a page's prompt "C D F Q : " on its row.
    bool wait_for_menu(int timeout_ms = default_deadline_ms());
    // Waits until the program has read every byte sent to it.
    bool wait_for_keys_read(int timeout_ms = default_deadline_ms());
    // Waits for the program to end; returns its wait status, -1 on timeout.
    int wait_for_exit(int timeout_ms = default_deadline_ms());
    // Feeds the emulator bytes as if the terminal had received them later
    // (what a shell would print after the program).
    void feed_emulator(const std::string& bytes);
    // Hangs up: closes the terminal's master side.
    void hang_up();
    // Gives the terminal and the emulator a new size; the program's
    // foreground process group gets SIGWINCH.
    void resize(int new_rows, int new_columns);

    // Under the shell only. True once the program has stopped and the shell
    // has the terminal back.
    bool wait_for_stop(int timeout_ms = default_deadline_ms());
    void resume_in_foreground();  // fg: the terminal to the program, then SIGCONT if stopped
    void resume_in_background();  // bg: SIGCONT only
    int stops = 0;                // how many times the program has stopped

    std::string row(int screen_row) const;  // 1-based, trailing spaces cut
    int cursor_row() const;                 // 1-based
    int cursor_column() const;              // 1-based
    bool screen_contains(const std::string& text) const;

    termios modes_before{};
    termios current_modes() const;
    std::string raw_output;
    std::string error_output;  // with error_to_pipe
    terminal_events events;
    pid_t pid = -1;
    rusage usage{};  // the program's, once it has ended

  private:
    void pump(int timeout_ms);
    void read_reports();
    void read_error_output();
    void tell_shell(char command);
    int master = -1;
    int slave = -1;
    int rows;
    int columns;
    VTerm* vt = nullptr;
    VTermScreen* screen = nullptr;
    bool exited = false;
    int status = 0;
    pid_t shell = -1;
    int shell_commands = -1;  // write end
    int shell_reports = -1;   // read end
    int error_pipe = -1;      // read end
};

// The exit status in a wait status, -1 when the program did not exit.
int exit_status(int wait_status);

// True when two sets of terminal modes are the same in what a shell relies on.
bool same_modes(const termios& a, const termios& b);

// True when the modes are the program's: no echo, no line editing.
bool raw_modes(const termios& modes);

// Rows 1 to `rows` of the screen, as text.
std::vector<std::string> screen_rows(const terminal_session& session, int rows);

// Checks that the review page's menu and key prompt are shown, with the
// cursor after the prompt.
void expect_menu(const terminal_session& session);

// Checks one tally row of the summary on the screen, or all three.
void expect_tally(const terminal_session& session, tally which, int count);
void expect_summary(const terminal_session& session, int continued, int deleted, int faked_out);
