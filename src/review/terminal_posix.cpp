// The console over termios and ECMA-48 control sequences.
#include "review/terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "review/station_files.h"

namespace {

constexpr int title_rows = 3;
constexpr int window_columns = 80;
constexpr int standard_last_row = 25;
// How long to wait for the rest of an escape sequence: a lone ESC waits the
// shorter time, a sequence already begun the longer.
constexpr int lone_escape_wait_ms = 100;
constexpr int sequence_wait_ms = 500;

struct console_state {
    int window_rows = standard_last_row - title_rows;
    int row = 1;  // window position of the cursor
    int column = 1;
    text_charset charset = text_charset::ascii;
    std::string output;
    // What it takes to draw the screen again after a suspension: the frame
    // (title and window) and then what the window shows since it was cleared.
    std::string replay;
    std::size_t frame_end = 0;
    std::string pending_input;
    bool input_ended = false;
};
console_state console;

// Read by the signal handlers, so fixed storage and set before they are installed.
termios saved_modes;
termios raw_modes;
volatile sig_atomic_t modes_saved = 0;
volatile sig_atomic_t restored = 0;
volatile sig_atomic_t resumed = 0;
char window_sequence[32];
std::size_t window_sequence_length = 0;

// Keeps the cursor where it is while the scroll region goes back to the
// whole screen (setting a region homes the cursor).
constexpr char reset_region_sequence[] = "\x1b" "7" "\x1b[r" "\x1b" "8";

void write_all(const char* bytes, std::size_t length) {
    while (length > 0) {
        ssize_t written = ::write(STDOUT_FILENO, bytes, length);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;  // the terminal is gone; nothing more to do
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
}

void flush_output() {
    write_all(console.output.data(), console.output.size());
    console.output.clear();
}

void emit(std::string_view bytes) {
    console.output += bytes;
    console.replay += bytes;
}

void append_number(std::string& out, int value) {
    char digits[12];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    while (count > 0) out += digits[--count];
}

// CUP, written by hand: it is sent many times a page.
void emit_cursor_position(int screen_row, int column) {
    std::string sequence = "\x1b[";
    append_number(sequence, screen_row);
    sequence += ';';
    append_number(sequence, column);
    sequence += 'H';
    emit(sequence);
}

// Async-signal-safe: used by the signal handlers as well as at exit.
void restore_terminal() {
    if (restored) return;
    restored = 1;
    write_all(reset_region_sequence, sizeof reset_region_sequence - 1);
    if (modes_saved) tcsetattr(STDIN_FILENO, TCSANOW, &saved_modes);
}

void take_terminal_again() {
    restored = 0;
    if (modes_saved) tcsetattr(STDIN_FILENO, TCSANOW, &raw_modes);
    write_all(window_sequence, window_sequence_length);
}

void on_fatal_signal(int signal_number) {
    restore_terminal();
    ::signal(signal_number, SIG_DFL);
    ::raise(signal_number);
}

void on_suspend(int) {
    int saved_errno = errno;
    restore_terminal();
    ::signal(SIGTSTP, SIG_DFL);
    sigset_t suspend_set;
    sigemptyset(&suspend_set);
    sigaddset(&suspend_set, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &suspend_set, nullptr);
    ::raise(SIGTSTP);
    // Resumed.
    struct sigaction action {};
    action.sa_handler = on_suspend;
    sigaction(SIGTSTP, &action, nullptr);
    take_terminal_again();
    resumed = 1;
    errno = saved_errno;
}

// A resize only has to interrupt a key read, which then simply goes on.
void on_resize(int) {}

void install_handler(int signal_number, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signal_number, &action, nullptr);
}

int terminal_last_row() {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row <= title_rows) {
        return standard_last_row;
    }
    return std::min<int>(size.ws_row, standard_last_row);
}

text_charset locale_charset() {
    std::setlocale(LC_CTYPE, "");
    const char* codeset = nl_langinfo(CODESET);
    return std::strcmp(codeset, "UTF-8") == 0 ? text_charset::utf8 : text_charset::ascii;
}

void save_and_set_modes() {
    if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved_modes) != 0) return;
    raw_modes = saved_modes;
    raw_modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw_modes.c_cc[VMIN] = 1;
    raw_modes.c_cc[VTIME] = 0;
    modes_saved = 1;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw_modes);
}

void new_line() {
    emit("\r\n");
    console.column = 1;
    if (console.row < console.window_rows) ++console.row;
}

// After a suspension the shell has written over the screen.
void redraw_if_resumed() {
    if (!resumed) return;
    resumed = 0;
    write_all(console.replay.data(), console.replay.size());
}

// Waits up to `timeout_ms` (-1: for ever) for input. False on timeout.
bool wait_for_input(int timeout_ms) {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    for (;;) {
        int ready = ::poll(&input, 1, timeout_ms);
        if (ready > 0) return true;
        if (ready == 0) return false;
        if (errno != EINTR) return true;  // let the read report it
        redraw_if_resumed();
    }
}

// Appends what can be read now; on end of file, hang-up or error marks the
// input as ended.
void read_more_input() {
    char bytes[256];
    for (;;) {
        ssize_t count = ::read(STDIN_FILENO, bytes, sizeof bytes);
        if (count > 0) {
            console.pending_input.append(bytes, static_cast<std::size_t>(count));
            return;
        }
        if (count < 0 && errno == EINTR) continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        console.input_ended = true;
        return;
    }
}

key take_key(const decoded_key& decoded) {
    console.pending_input.erase(0, decoded.length);
    return decoded.value;
}

}  // namespace

void terminal_start() {
    hold_standard_descriptors();
    console.charset = locale_charset();
    console.window_rows = terminal_last_row() - title_rows;
    int length = std::snprintf(window_sequence, sizeof window_sequence,
                               "\x1b" "7" "\x1b[%d;%dr" "\x1b" "8", title_rows + 1,
                               title_rows + console.window_rows);
    window_sequence_length = static_cast<std::size_t>(length);
    save_and_set_modes();
    // SIGPIPE too: output into a pipe that closes must not leave the keyboard's
    // terminal in raw mode.
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) {
        // A signal ignored by whoever started us (nohup, a background job)
        // stays ignored.
        struct sigaction current {};
        sigaction(signal_number, nullptr, &current);
        if (current.sa_handler != SIG_IGN) install_handler(signal_number, on_fatal_signal);
    }
    install_handler(SIGTSTP, on_suspend);
    install_handler(SIGWINCH, on_resize);
    std::atexit(restore_terminal);
}

text_charset console_charset() { return console.charset; }

text_charset plain_text_charset() { return locale_charset(); }

void console_clear_screen() {
    console.replay.clear();
    emit("\x1b[H\x1b[2J");
}

void console_define_window() {
    char sequence[24];
    int length = std::snprintf(sequence, sizeof sequence, "\x1b[%d;%dr", title_rows + 1,
                               title_rows + console.window_rows);
    emit({sequence, static_cast<std::size_t>(length)});
    console_goto(1, 1);
    console.frame_end = console.replay.size();
}

void console_clear_window() {
    console.replay.resize(console.frame_end);
    console_goto(1, 1);
    emit("\x1b[J");
}

void console_goto(int window_row, int column) {
    console.row = std::clamp(window_row, 1, console.window_rows);
    console.column = std::clamp(column, 1, window_columns);
    emit_cursor_position(console.row + title_rows, console.column);
}

void console_print(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '\n') {
            new_line();
            ++i;
            continue;
        }
        // A run of characters up to the next line end or the end of the
        // window's 80 columns, with the continuation bytes of their UTF-8.
        int room = window_columns - console.column + 1;
        int taken = 0;
        std::size_t end = i;
        while (end < text.size() && text[end] != '\n' && taken < room) {
            ++end;
            ++taken;
            while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
        }
        emit(text.substr(i, end - i));
        i = end;
        // The window is 80 columns wide on every terminal: after column 80
        // the cursor goes on at the start of the next line.
        if (taken == room) {
            new_line();
        } else {
            console.column += taken;
        }
    }
}

key console_read_key() {
    if (resumed) console.output.clear();  // the redraw holds it
    redraw_if_resumed();
    flush_output();
    for (;;) {
        if (!console.pending_input.empty()) {
            decoded_key decoded = decode_key(console.pending_input, !console.input_ended);
            if (decoded.complete) return take_key(decoded);
        } else if (console.input_ended) {
            return {key_kind::end_of_input, 0};
        }
        int wait_ms = console.pending_input.empty()       ? -1
                      : console.pending_input.size() == 1 ? lone_escape_wait_ms
                                                          : sequence_wait_ms;
        if (wait_for_input(wait_ms)) {
            read_more_input();
        } else {
            return take_key(decode_key(console.pending_input, false));
        }
    }
}

void end_program(int status) {
    flush_output();
    restore_terminal();
    std::exit(status);
}
