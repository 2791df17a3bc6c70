// The console over termios and ECMA-48 control sequences.
#include "platform/console.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "core/exit_status.h"

namespace {

// Read by the signal handlers, so fixed storage and set before they are installed.
termios saved_modes;
termios raw_modes;
volatile sig_atomic_t modes_saved = 0;
// Set while the terminal has the program's modes, or its scroll region.
volatile sig_atomic_t modes_held = 0;
volatile sig_atomic_t region_held = 0;
volatile sig_atomic_t paste_mode_held = 0;
volatile sig_atomic_t resumed = 0;
volatile sig_atomic_t resized = 0;

// The signals whose handlers touch the terminal. While one of those
// handlers runs the others wait, so that none finds the terminal half given
// back or half taken.
constexpr int handled_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGTSTP, SIGCONT, SIGWINCH};

// Keeps the cursor where it is while the scroll region goes back to the
// whole screen (setting a region homes the cursor).
constexpr char reset_region_sequence[] = "\0337\033[r\0338";  // ESC 7, ESC [ r, ESC 8

// Bracketed paste: while it is on, the terminal sends a paste between
// ESC [200~ and ESC [201~, and the key decoder drops all of it. It is set on
// the keyboard's terminal, which may not be the one the output goes to.
constexpr char paste_mode_on_sequence[] = "\x1b[?2004h";
constexpr char paste_mode_off_sequence[] = "\x1b[?2004l";
// The keyboard's terminal, open for writing: standard input itself, or its
// own descriptor when standard input is open only for reading
// (`tomrix </dev/tty`). -1 when there is none.
int keyboard_output = -1;

// False when the terminal is gone before all was written.
bool write_all(int fd, const char* bytes, std::size_t length) {
    while (length > 0) {
        ssize_t written = ::write(fd, bytes, length);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;  // the terminal is gone; nothing more to do
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
    return true;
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
void append_cursor_position(std::string& out, int screen_row, int column) {
    out += "\x1b[";
    append_number(out, screen_row);
    out += ';';
    append_number(out, column);
    out += 'H';
}

// Plain output that cannot be written (a full disk, a pipe closed with
// SIGPIPE ignored) ends the review with the reason: its next key would act
// on a page nobody saw. Plain output has no terminal to give back: its
// keys come from no terminal either.
[[noreturn]] void end_for_write_error(int error) {
    std::string line = std::string("tomrix: write error: ") + std::strerror(error) + "\n";
    write_all(STDERR_FILENO, line.data(), line.size());
    std::exit(status_failure);
}

// Only there to cut short a write that the terminal has stopped taking.
void on_alarm(int) {}

// Async-signal-safe, and never held for long by a terminal stopped with
// Ctrl-S: writes only while poll says the terminal takes more, and a timer
// ends a write that it stops taking halfway. Never O_NONBLOCK: the shell
// shares the open file.
void write_if_ready(int fd, const char* bytes, std::size_t length) {
    alarm(1);
    while (length > 0) {
        pollfd output{fd, POLLOUT, 0};
        if (::poll(&output, 1, 0) <= 0 || (output.revents & POLLOUT) == 0) break;
        ssize_t written = ::write(fd, bytes, length);
        if (written <= 0) break;
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
    alarm(0);
}

void give_modes_back() {
    if (!modes_held) return;
    tcsetattr(STDIN_FILENO, TCSANOW, &saved_modes);
    modes_held = 0;
}

// Async-signal-safe: used by the signal handlers as well as at exit. The
// modes first, as they matter most.
void give_terminal_back() {
    give_modes_back();
    if (region_held) {
        region_held = 0;
        write_if_ready(STDOUT_FILENO, reset_region_sequence, sizeof reset_region_sequence - 1);
    }
    if (paste_mode_held) {
        paste_mode_held = 0;
        write_if_ready(keyboard_output, paste_mode_off_sequence, sizeof paste_mode_off_sequence - 1);
    }
}

// Only on the keyboard's terminal, and only while the program holds it.
void take_paste_mode() {
    if (!modes_saved || paste_mode_held || keyboard_output < 0) return;
    paste_mode_held = 1;  // first: a signal in between still turns it off
    if (!write_all(keyboard_output, paste_mode_on_sequence, sizeof paste_mode_on_sequence - 1)) {
        paste_mode_held = 0;
    }
}

void give_paste_mode_back() {
    if (!paste_mode_held) return;
    paste_mode_held = 0;
    write_all(keyboard_output, paste_mode_off_sequence, sizeof paste_mode_off_sequence - 1);
}

// O_NONBLOCK only so that the open cannot wait for a line's carrier; the
// descriptor is the program's own, and writes to it block as on the others.
int open_keyboard_output() {
    int access = fcntl(STDIN_FILENO, F_GETFL) & O_ACCMODE;
    if (access == O_WRONLY || access == O_RDWR) return STDIN_FILENO;
    const char* name = ttyname(STDIN_FILENO);
    int fd = name ? ::open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC) : -1;
    if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

void take_modes() {
    if (!modes_saved) return;
    modes_held = 1;  // first: a signal in between still gives them back
    tcsetattr(STDIN_FILENO, TCSANOW, &raw_modes);
}

// Async-signal-safe. False for a file that is not a terminal.
bool in_foreground(int fd) { return tcgetpgrp(fd) == getpgrp(); }

void install_handler(int signal_number, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    for (int other : handled_signals) sigaddset(&action.sa_mask, other);
    sigaction(signal_number, &action, nullptr);
}

void unblock_signal(int signal_number) {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal_number);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

void on_fatal_signal(int signal_number) {
    give_terminal_back();
    ::signal(signal_number, SIG_DFL);
    unblock_signal(signal_number);
    ::raise(signal_number);
}

// The signals of a fault in the program itself, or of abort() (std::terminate
// among its callers). SIGSEGV may come from a stack that is used up: the
// handler runs on a stack of its own.
constexpr int fault_signals[] = {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};
alignas(16) char fault_stack[64 * 1024];

// A signal whose handler is not the default one stays as found: ignored by
// whoever started us (nohup, a background job), or a sanitizer's, which
// reports the fault itself.
bool has_default_action(int signal_number) {
    struct sigaction current {};
    sigaction(signal_number, nullptr, &current);
    return (current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_DFL;
}

void install_fault_handlers() {
    stack_t stack{};
    stack.ss_sp = fault_stack;
    stack.ss_size = sizeof fault_stack;
    bool has_stack = sigaltstack(&stack, nullptr) == 0;
    for (int signal_number : fault_signals) {
        if (!has_default_action(signal_number)) continue;
        struct sigaction action {};
        action.sa_handler = on_fatal_signal;
        sigemptyset(&action.sa_mask);
        for (int other : handled_signals) sigaddset(&action.sa_mask, other);
        action.sa_flags = has_stack ? SA_ONSTACK : 0;
        sigaction(signal_number, &action, nullptr);
    }
}

// After Ctrl-Z or SIGSTOP and then `fg` the shell has put its own modes back
// and written over the screen. After `bg` the terminal is the shell's: its
// modes are left alone (and setting them would stop the program again).
void take_terminal_if_foreground() {
    if (in_foreground(STDIN_FILENO)) take_modes();
    resumed = 1;
}

void on_suspend(int) {
    int saved_errno = errno;
    give_terminal_back();
    ::signal(SIGTSTP, SIG_DFL);
    unblock_signal(SIGTSTP);
    ::raise(SIGTSTP);
    // Continued, or never stopped: a process group that no shell controls
    // is not stopped by SIGTSTP.
    install_handler(SIGTSTP, on_suspend);
    take_terminal_if_foreground();
    errno = saved_errno;
}

void on_continue(int) {
    int saved_errno = errno;
    take_terminal_if_foreground();
    errno = saved_errno;
}

void on_resize(int) { resized = 1; }

// The codeset's name in capitals, without '-' and '_': "Shift_JIS",
// "SHIFT_JIS" and "shift-jis" alike.
std::string plain_codeset_name(const char* codeset) {
    std::string name;
    for (const char* at = codeset; *at != '\0'; ++at) {
        if (*at == '-' || *at == '_') continue;
        name += static_cast<char>(std::toupper(static_cast<unsigned char>(*at)));
    }
    return name;
}

bool named_among(const std::string& name, std::initializer_list<const char*> names) {
    return std::any_of(names.begin(), names.end(), [&](const char* known) { return name == known; });
}

// The keyboard's bytes are read in the locale's charset too, once the
// locale is set: a terminal that sends 8-bit controls sends them between
// characters of one byte. The multibyte charsets but UTF-8 are known by
// their codeset's name, `name` as plain_codeset_name gives it (as glibc,
// the BSDs and macOS give it); a multibyte one not named here is read as
// two-byte characters after every byte from 0x81 up, the safe side.
key_charset other_key_charset(const std::string& name) {
    if (named_among(name, {"SHIFTJIS", "SJIS", "CP932", "WINDOWS31J", "MSKANJI", "SHIFTJISX0213"}))
        return key_charset::shift_jis;
    if (name == "GB18030") return key_charset::gb18030;
    if (named_among(name, {"EUCJP", "EUCJPMS", "EUCJISX0213", "UJIS"})) return key_charset::euc_jp;
    if (name == "EUCTW") return key_charset::euc_tw;
    if (named_among(name, {"GBK", "CP936", "GB2312", "EUCCN", "BIG5", "BIG5HKSCS", "CP950", "EUCKR", "CP949",
                           "UHC", "JOHAB"}))
        return key_charset::double_byte;
    return MB_CUR_MAX > 1 ? key_charset::double_byte : key_charset::single_byte;
}

void save_and_set_modes() {
    if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved_modes) != 0) return;
    raw_modes = saved_modes;
    raw_modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    // A stripped eighth bit would turn bytes of a character into letters
    // (Ā, C4 80, into D and NUL). CR and NL, which the other input flags
    // rewrite, are no key of a page and stay as the operator has them.
    raw_modes.c_iflag &= ~static_cast<tcflag_t>(ISTRIP);
    raw_modes.c_cc[VMIN] = 1;
    raw_modes.c_cc[VTIME] = 0;
    keyboard_output = open_keyboard_output();
    modes_saved = 1;
    take_modes();
}

// Continued in the background (`bg`): the review cannot go on without the
// keyboard, so the program stops as a read from the background would stop
// it. Then `fg`, which continues only a stopped job, sends the SIGCONT that
// takes the terminal again.
void stop_if_in_background() {
    if (modes_saved && !in_foreground(STDIN_FILENO)) ::raise(SIGTTIN);
}

// SIGWINCH, SIGCONT and SIGTSTP are held except while waiting for a key, so
// that one that comes just before the wait still ends it: the screen is
// drawn again at once, not after the next key. A Ctrl-Z whose stop is
// dropped brings no SIGCONT; only its own signal can end the wait.
constexpr int redraw_signals[] = {SIGWINCH, SIGCONT, SIGTSTP};
// Sets `mask_while_waiting` to the mask while a key is awaited.
void hold_redraw_signals(sigset_t& mask_while_waiting) {
    sigset_t held;
    sigemptyset(&held);
    for (int signal_number : redraw_signals) sigaddset(&held, signal_number);
    sigprocmask(SIG_BLOCK, &held, &mask_while_waiting);
    for (int signal_number : redraw_signals) sigdelset(&mask_while_waiting, signal_number);
}

int poll_taking_redraw_signals(pollfd& input, int timeout_ms, const sigset_t& mask_while_waiting) {
    timespec timeout{timeout_ms / 1000, (timeout_ms % 1000) * 1000000L};
    return ::ppoll(&input, 1, timeout_ms < 0 ? nullptr : &timeout, &mask_while_waiting);
}

long long monotonic_ms() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Reads what can be read now: the count; 0 on end of file, hang-up or
// error; -1 when nothing was there after all.
long read_more_input(char* buffer, std::size_t size) {
    for (;;) {
        ssize_t count = ::read(STDIN_FILENO, buffer, size);
        if (count > 0) return static_cast<long>(count);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return -1;
        return 0;
    }
}

// The terminal: one per process (platform_console), as its signal handlers
// hold what they need to give the terminal back in the file-static state
// above.
class terminal_console final : public console {
  public:
    std::optional<console_size> output_terminal_size() override;
    bool keys_from_terminal() override;
    bool screen_is_terminal() override;
    void start(const console_size_rules& rules, locale_charsets charsets) override;
    text_window& window() override { return window_; }
    key read_key() override;
    // A terminal outlives the program: the shell takes it back.
    bool closes_at_exit() override { return false; }
    void give_terminal_back_now() override;

  private:
    [[noreturn]] void finish_program(int status) override;
    std::string region_sequence() const;
    void append_step(std::string& out, const draw_step& step) const;
    std::string bytes_of(const std::vector<draw_step>& steps) const;
    void take_pending_steps();
    void flush_output();
    std::string size_line_screen() const;
    void redraw_if_needed();
    bool wait_for_input(int timeout_ms);
    void leave_cursor_at_line_start();

    text_window window_;
    std::string output_;  // the window's steps as bytes, and the rest to send
    key_reader keys_;     // key bytes read and not yet decoded
    // Standard output is no terminal (a scripted review, its keys from a
    // pipe too): the steps go out as plain text lines, never a control
    // sequence.
    bool plain_ = false;
    plain_text_position text_{.line_end = "\n"};
    sigset_t mask_while_waiting_{};  // the signal mask while a key is awaited
    const key_source key_source_{[this](int timeout_ms) { return wait_for_input(timeout_ms); },
                                 read_more_input};
};

std::optional<console_size> terminal_console::output_terminal_size() {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) {
        return std::nullopt;
    }
    return console_size{size.ws_row, size.ws_col};
}

bool terminal_console::keys_from_terminal() { return isatty(STDIN_FILENO) == 1; }

bool terminal_console::screen_is_terminal() { return isatty(STDOUT_FILENO) == 1; }

// Text comes already shown in the charset (display_text): only the keys'
// charset is the console's own.
void terminal_console::start(const console_size_rules& rules, locale_charsets charsets) {
    keys_.decoder.charset = charsets.keys;
    plain_ = !screen_is_terminal();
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
    install_fault_handlers();
    install_handler(SIGTSTP, on_suspend);
    install_handler(SIGCONT, on_continue);
    install_handler(SIGWINCH, on_resize);
    install_handler(SIGALRM, on_alarm);
    hold_redraw_signals(mask_while_waiting_);
    std::atexit(give_terminal_back);
    take_paste_mode();
    // Read once the resize handler is in place, so that no change is missed.
    // Smaller since the program started: the first wait for a key shows the
    // line that asks for a larger terminal.
    std::optional<console_size> size = output_terminal_size();
    window_.rows = window_rows_for(size);
    if (size && !rules.fits(*size)) resized = 1;
}

key terminal_console::read_key() {
    redraw_if_needed();
    flush_output();
    key pressed = ::read_key(keys_, key_source_);
    redraw_if_needed();  // a resize that came with the key
    return pressed;
}

void terminal_console::finish_program(int status) {
    // The modes first: with output stopped (Ctrl-S) the last write waits for
    // Ctrl-Q, and meanwhile the keyboard is the shell's again.
    give_modes_back();
    redraw_if_needed();
    set_size_rules(nullptr);
    take_pending_steps();
    if (region_held) {
        region_held = 0;
        output_ += reset_region_sequence;
    }
    leave_cursor_at_line_start();
    flush_output();
    give_paste_mode_back();
    std::exit(status);
}

void terminal_console::give_terminal_back_now() {
    // Held while the terminal is given back, as in a signal handler, so that
    // no handler finds it half given back.
    sigset_t held;
    sigset_t previous;
    sigemptyset(&held);
    for (int signal_number : handled_signals) sigaddset(&held, signal_number);
    sigprocmask(SIG_BLOCK, &held, &previous);
    give_terminal_back();
    sigprocmask(SIG_SETMASK, &previous, nullptr);
}

std::string terminal_console::region_sequence() const {
    char sequence[24];
    int length =
        std::snprintf(sequence, sizeof sequence, "\x1b[%d;%dr", title_rows + 1, title_rows + window_.rows);
    return {sequence, static_cast<std::size_t>(length)};
}

// The scroll region is set for the window's rows of the moment: a redraw
// sets it for the size then.
void terminal_console::append_step(std::string& out, const draw_step& step) const {
    switch (step.kind) {
        case draw_kind::clear_screen: out += "\x1b[H\x1b[2J"; break;
        case draw_kind::define_window:
            region_held = 1;  // first: a signal before the write still resets it
            out += region_sequence();
            break;
        case draw_kind::clear_window:
            append_cursor_position(out, title_rows + 1, 1);
            out += "\x1b[J";
            break;
        case draw_kind::move: append_cursor_position(out, title_rows + step.row, step.column); break;
        case draw_kind::text: out += step.text; break;
        case draw_kind::line_end: out += "\r\n"; break;
    }
}

std::string terminal_console::bytes_of(const std::vector<draw_step>& steps) const {
    std::string out;
    for (const draw_step& step : steps) append_step(out, step);
    return out;
}

// The window's steps go out before any byte sent after them.
void terminal_console::take_pending_steps() {
    if (plain_) {
        window_show_pending(window(),
                            [this](const draw_step& step) { append_plain_text(text_, step, output_); });
        return;
    }
    window_show_pending(window(), [this](const draw_step& step) { append_step(output_, step); });
}

void terminal_console::flush_output() {
    take_pending_steps();
    errno = 0;
    bool written = write_all(STDOUT_FILENO, output_.data(), output_.size());
    int error = errno != 0 ? errno : EIO;
    output_.clear();
    if (!written && plain_) end_for_write_error(error);
}

// The whole screen while the terminal is too small: one line, no region.
std::string terminal_console::size_line_screen() const { return "\x1b[r\x1b[H\x1b[2J" + screen_instead(); }

// After `fg` the shell has written over the screen; after a resize the
// window has a new size, or the terminal is too small for the page and shows
// only the line that asks for a larger one. Nothing is drawn from the
// background, or into a pipe.
void terminal_console::redraw_if_needed() {
    if (!resumed && !resized) return;
    if (resumed) {
        stop_if_in_background();
        // Continued by `fg` from that stop: SIGCONT is held outside the key
        // wait, so its handler runs only later; the modes must not wait.
        if (in_foreground(STDIN_FILENO)) {
            take_modes();
            take_paste_mode();
        }
    }
    resumed = 0;
    resized = 0;
    if (!in_foreground(STDOUT_FILENO)) return;
    std::optional<console_size> size = output_terminal_size();
    std::string screen = window_resize(size) ? size_line_screen() : bytes_of(window_.replay);
    output_.clear();  // the screen holds it
    write_all(STDOUT_FILENO, screen.data(), screen.size());
    region_held = 1;
}

// Waits up to `timeout_ms` (-1: for ever) for input. False on timeout. A
// signal does not make the wait longer.
bool terminal_console::wait_for_input(int timeout_ms) {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    long long deadline = monotonic_ms() + std::max(timeout_ms, 0);
    for (;;) {
        int left = timeout_ms < 0 ? -1 : static_cast<int>(std::max(deadline - monotonic_ms(), 0LL));
        int ready = poll_taking_redraw_signals(input, left, mask_while_waiting_);
        if (ready > 0) return true;
        if (ready == 0) return false;
        if (errno != EINTR) return true;  // let the read report it
        redraw_if_needed();
    }
}

// A shell prints its prompt where the cursor stands: at the left edge of the
// next line, or of the last row, where a line end would scroll the screen.
void terminal_console::leave_cursor_at_line_start() {
    if (plain_) {
        end_plain_line(text_, output_);
        return;
    }
    if (window_.column == 1) return;
    std::optional<console_size> size = output_terminal_size();
    bool on_last_row = size && window_.row + title_rows >= size->rows;
    output_ += on_last_row ? "\r" : "\r\n";
    window_.column = 1;
}

}  // namespace

// The locale's codeset, read once: UTF-8 gives both charsets; any other
// shows text as ASCII and reads keys as its name says.
locale_charsets platform_charsets() {
    std::setlocale(LC_CTYPE, "");
    std::string name = plain_codeset_name(nl_langinfo(CODESET));
    if (name == "UTF8") return {text_charset::utf8, key_charset::utf8};
    return {text_charset::ascii, other_key_charset(name)};
}

console& platform_console() {
    static terminal_console terminal;
    return terminal;
}
