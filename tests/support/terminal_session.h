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

struct terminal_events {
    std::vector<std::string> titles;  // window or icon titles set
    int bells = 0;
    int mode_changes = 0;  // other terminal properties given a new value
    std::map<int, int> properties;  // their values
};

struct terminal_session {
    terminal_session(const std::string& binary, const std::string& dir, int rows = 25,
                     int columns = 80, const std::vector<std::string>& environment = {},
                     bool ignore_hangup = false, const std::vector<std::string>& arguments = {});
    ~terminal_session();
    terminal_session(const terminal_session&) = delete;
    terminal_session& operator=(const terminal_session&) = delete;

    void send(const std::string& bytes);
    // Feeds the program's output to the emulator until `done` holds or
    // `timeout_ms` passes. True when it held.
    bool wait_until(const std::function<bool()>& done, int timeout_ms = 5000);
    bool wait_for_text(int screen_row, const std::string& text, int timeout_ms = 5000);
    // Waits for the program to end; returns its wait status, -1 on timeout.
    int wait_for_exit(int timeout_ms = 5000);
    // Feeds the emulator bytes as if the terminal had received them later
    // (what a shell would print after the program).
    void feed_emulator(const std::string& bytes);
    // Hangs up: closes the terminal's master side.
    void hang_up();

    std::string row(int screen_row) const;  // 1-based, trailing spaces cut
    int cursor_row() const;                 // 1-based
    int cursor_column() const;              // 1-based
    bool screen_contains(const std::string& text) const;

    termios modes_before{};
    termios current_modes() const;
    std::string raw_output;
    terminal_events events;
    pid_t pid = -1;
    rusage usage{};  // the program's, once it has ended

private:
    void pump(int timeout_ms);
    int master = -1;
    int slave = -1;
    int rows;
    int columns;
    VTerm* vt = nullptr;
    VTermScreen* screen = nullptr;
    bool exited = false;
    int status = 0;
};

// The exit status in a wait status, -1 when the program did not exit.
int exit_status(int wait_status);

// True when two sets of terminal modes are the same in what a shell relies on.
bool same_modes(const termios& a, const termios& b);
