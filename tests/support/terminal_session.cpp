// Pseudo-terminal sessions under libvterm.
#include "support/terminal_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <chrono>
#include <cstring>
#include <stdexcept>

namespace {

void append_utf8(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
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

int on_set_property(VTermProp property, VTermValue* value, void* user) {
    auto* events = static_cast<terminal_events*>(user);
    if (property == VTERM_PROP_TITLE || property == VTERM_PROP_ICONNAME) {
        events->titles.emplace_back(value->string ? value->string : "");
    } else {
        // Restoring a saved cursor reports its properties again; only a
        // new value is a change.
        int number = value->number;
        if (property == VTERM_PROP_CURSORVISIBLE || property == VTERM_PROP_CURSORBLINK ||
            property == VTERM_PROP_ALTSCREEN || property == VTERM_PROP_REVERSE) {
            number = value->boolean;
        }
        auto known = events->properties.find(property);
        if (known == events->properties.end() || known->second != number) ++events->mode_changes;
        events->properties[property] = number;
    }
    return 1;
}

int on_bell(void* user) {
    ++static_cast<terminal_events*>(user)->bells;
    return 1;
}

const VTermScreenCallbacks screen_callbacks = [] {
    VTermScreenCallbacks callbacks{};
    callbacks.settermprop = on_set_property;
    callbacks.bell = on_bell;
    return callbacks;
}();

long long now_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

terminal_session::terminal_session(const std::string& binary, const std::string& dir, int rows,
                                   int columns, const std::vector<std::string>& environment,
                                   bool ignore_hangup, const std::vector<std::string>& arguments)
    : rows(rows), columns(columns) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) throw std::runtime_error("openpty");
    tcgetattr(slave, &modes_before);
    vt = vterm_new(rows, columns);
    vterm_set_utf8(vt, 1);
    screen = vterm_obtain_screen(vt);
    vterm_screen_set_callbacks(screen, &screen_callbacks, &events);
    vterm_screen_reset(screen, 1);
    events.mode_changes = 0;  // the reset reports the starting values

    std::vector<std::string> env = {"TERM=xterm", "LANG=C.UTF-8", "PATH=/usr/bin:/bin"};
    for (const std::string& entry : environment) {  // each replaces one of the same name
        std::string name = entry.substr(0, entry.find('=') + 1);
        std::erase_if(env, [&](const std::string& e) { return e.rfind(name, 0) == 0; });
        env.push_back(entry);
    }
    pid = fork();
    if (pid == 0) {
        setsid();
        ioctl(slave, TIOCSCTTY, 0);
        dup2(slave, STDIN_FILENO);
        dup2(slave, STDOUT_FILENO);
        dup2(slave, STDERR_FILENO);
        close(master);
        close(slave);
        if (chdir(dir.c_str()) != 0) _exit(126);
        if (ignore_hangup) signal(SIGHUP, SIG_IGN);
        std::vector<char*> envp;
        for (std::string& entry : env) envp.push_back(entry.data());
        envp.push_back(nullptr);
        std::vector<char*> argv{const_cast<char*>(binary.c_str())};
        for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execve(binary.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
}

terminal_session::~terminal_session() {
    if (pid > 0 && !exited) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    if (master >= 0) close(master);
    if (slave >= 0) close(slave);
    vterm_free(vt);
}

void terminal_session::send(const std::string& bytes) {
    ssize_t written = write(master, bytes.data(), bytes.size());
    if (written != static_cast<ssize_t>(bytes.size())) throw std::runtime_error("short write");
}

void terminal_session::feed_emulator(const std::string& bytes) {
    vterm_input_write(vt, bytes.data(), bytes.size());
}

void terminal_session::pump(int timeout_ms) {
    if (master < 0) return;
    pollfd input{master, POLLIN, 0};
    if (poll(&input, 1, timeout_ms) <= 0) return;
    char buffer[4096];
    ssize_t count;
    while ((count = read(master, buffer, sizeof buffer)) > 0) {
        raw_output.append(buffer, static_cast<std::size_t>(count));
        vterm_input_write(vt, buffer, static_cast<std::size_t>(count));
    }
}

bool terminal_session::wait_until(const std::function<bool()>& done, int timeout_ms) {
    long long deadline = now_ms() + timeout_ms;
    for (;;) {
        pump(0);
        if (done()) return true;
        if (now_ms() >= deadline) return false;
        pump(10);
    }
}

bool terminal_session::wait_for_text(int screen_row, const std::string& text, int timeout_ms) {
    return wait_until([&] { return row(screen_row).find(text) != std::string::npos; }, timeout_ms);
}

int terminal_session::wait_for_exit(int timeout_ms) {
    long long deadline = now_ms() + timeout_ms;
    while (!exited) {
        pump(10);
        if (wait4(pid, &status, WNOHANG, &usage) == pid) {
            exited = true;
        } else if (now_ms() >= deadline) {
            return -1;
        }
    }
    pump(0);  // what it wrote last
    return status;
}

void terminal_session::hang_up() {
    close(master);
    master = -1;
    close(slave);
    slave = -1;
}

std::string terminal_session::row(int screen_row) const {
    std::string text;
    for (int column = 0; column < columns; ++column) {
        VTermScreenCell cell{};
        vterm_screen_get_cell(screen, VTermPos{screen_row - 1, column}, &cell);
        append_utf8(text, cell.chars[0] == 0 ? ' ' : cell.chars[0]);
    }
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
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

int exit_status(int wait_status) {
    return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
}
