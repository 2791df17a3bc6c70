// The console over the Win32 console API: the screen drawn with console
// calls (the text window scrolled by the console itself, as a DOS console
// library's window was), keys read as console key events and decoded as
// the bytes a terminal would have sent. Output and keys on a pipe or a file
// are plain bytes.
#include "platform/console.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/exit_status.h"
#include "core/key_events.h"

namespace {

// While a key is awaited, how often the window's size is looked at: a
// console reports only some of its size changes as events.
constexpr DWORD size_check_ms = 200;

// Where the drawing is on the console: the screen is the console window's
// visible part, as it was when last drawn in full.
struct drawn_screen {
    SHORT top = 0;
    SHORT left = 0;
    int buffer_columns = window_columns;
    WORD attributes = FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE;
    screen_cursor cursor;
};

// What the control handler gives back, set before it is installed: the
// handles whose modes were saved, and the modes.
HANDLE saved_input = nullptr;
HANDLE saved_output = nullptr;
DWORD saved_input_mode = 0;
DWORD saved_output_mode = 0;
bool input_mode_saved = false;
bool output_mode_saved = false;
// Set while the console has the program's modes; cleared by whichever of
// the exit paths and the control handler gives them back first.
std::atomic<bool> modes_held{false};

void give_modes_back() {
    if (!modes_held.exchange(false)) return;
    if (input_mode_saved) SetConsoleMode(saved_input, saved_input_mode);
    if (output_mode_saved) SetConsoleMode(saved_output, saved_output_mode);
}

// Ctrl-C, Ctrl-Break, the window closed, log-off or shut-down: the modes go
// back first. Ctrl-C and Ctrl-Break end the program with Windows' usual
// status for them here (wine's own handler would exit with 0); on the other
// events the system ends it once this returns.
BOOL WINAPI on_console_event(DWORD event) {
    give_modes_back();
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) ExitProcess(STATUS_CONTROL_C_EXIT);
    return FALSE;
}

// A standard handle that is missing counts as no keys, or no screen.
HANDLE standard_handle(DWORD which) {
    HANDLE handle = GetStdHandle(which);
    return handle == INVALID_HANDLE_VALUE ? nullptr : handle;
}

std::wstring utf16_of(std::string_view utf8) {
    if (utf8.empty()) return {};
    int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
    return wide;
}

std::optional<CONSOLE_SCREEN_BUFFER_INFO> screen_buffer_info(HANDLE output) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (output == nullptr || !GetConsoleScreenBufferInfo(output, &info)) return std::nullopt;
    return info;
}

// ---- Output on a pipe or a file: the text alone, line by line.

// False, and the C library's words for why in `reason`, when the bytes
// could not all be written.
bool write_bytes(HANDLE output, const std::string& bytes, std::string& reason) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD written = 0;
        auto length = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 20));
        if (!WriteFile(output, bytes.data() + done, length, &written, nullptr) || written == 0) {
            DWORD error = GetLastError();
            bool pipe_closed = error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE;
            bool full = error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL;
            reason = std::strerror(pipe_closed ? EPIPE : full ? ENOSPC : EIO);
            return false;
        }
        done += written;
    }
    return true;
}

// Plain output that cannot be written ends the review with the reason: its
// next key would act on a page nobody saw.
[[noreturn]] void end_for_write_error(const std::string& reason) {
    give_modes_back();
    std::string line = "tomrix: write error: " + reason + "\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), line.data(), static_cast<DWORD>(line.size()), &written,
              nullptr);
    std::exit(status_failure);
}

// ---- Keys from the console, as key events.

bool is_modifier(WORD virtual_key) {
    switch (virtual_key) {
        case VK_SHIFT:
        case VK_CONTROL:
        case VK_MENU:
        case VK_LWIN:
        case VK_RWIN:
        case VK_CAPITAL:
        case VK_NUMLOCK:
        case VK_SCROLL: return true;
        default: return false;
    }
}

key_event event_of(const KEY_EVENT_RECORD& record) {
    DWORD state = record.dwControlKeyState;
    bool ctrl = (state & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) != 0;
    key_event event;
    event.character = static_cast<char16_t>(record.uChar.UnicodeChar);
    event.escape_key = record.wVirtualKeyCode == VK_ESCAPE;
    event.modifier_key = is_modifier(record.wVirtualKeyCode);
    event.alt = !ctrl && (state & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0;
    event.repeat = std::max<unsigned>(record.wRepeatCount, 1);
    return event;
}

// Key-down events give bytes, but for a modifier alone; key-up, mouse, focus
// and menu events never do.
bool gives_key_bytes(const INPUT_RECORD& record) {
    return record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown &&
           !is_modifier(record.Event.KeyEvent.wVirtualKeyCode);
}

long long monotonic_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// ---- Keys from a pipe or a file, as bytes.

// Read by a thread of its own, so that the key reader can wait for them with
// a time limit (it tells a lone ESC by the pause after it): a pipe cannot be
// waited on so everywhere, not under wine, whose pipes from Unix are always
// signalled and cannot be peeked at.
struct piped_keys {
    std::mutex lock;
    std::condition_variable changed;
    std::string bytes;  // read, not yet taken
    bool ended = false;
    bool reading = false;
};

void keep_reading_piped_keys(HANDLE input, piped_keys& piped) {
    char buffer[key_reader::buffer_size];
    for (;;) {
        DWORD count = 0;
        bool got = ReadFile(input, buffer, sizeof buffer, &count, nullptr) && count > 0;
        std::unique_lock<std::mutex> hold(piped.lock);
        if (!got) piped.ended = true;
        if (got) piped.bytes.append(buffer, count);
        piped.changed.notify_all();
        if (!got) return;
        // One buffer ahead at most, as a read of the terminal would be.
        piped.changed.wait(hold, [&] { return piped.bytes.empty(); });
    }
}

// The thread starts at the first wait.
bool wait_for_piped_keys(HANDLE input, piped_keys& piped, int timeout_ms) {
    std::unique_lock<std::mutex> hold(piped.lock);
    if (!piped.reading) {
        piped.reading = true;
        std::thread(keep_reading_piped_keys, input, std::ref(piped)).detach();
    }
    auto ready = [&] { return !piped.bytes.empty() || piped.ended; };
    if (timeout_ms < 0) {
        piped.changed.wait(hold, ready);
        return true;
    }
    return piped.changed.wait_for(hold, std::chrono::milliseconds(timeout_ms), ready);
}

long read_piped_keys(piped_keys& piped, char* buffer, std::size_t size) {
    std::unique_lock<std::mutex> hold(piped.lock);
    if (piped.bytes.empty()) return piped.ended ? 0 : -1;
    std::size_t count = std::min(size, piped.bytes.size());
    std::memcpy(buffer, piped.bytes.data(), count);
    piped.bytes.erase(0, count);
    if (piped.bytes.empty()) piped.changed.notify_all();
    return static_cast<long>(count);
}

bool wait_for_no_keys(int) { return true; }
long read_no_keys(char*, std::size_t) { return 0; }

bool is_console(HANDLE handle) {
    DWORD mode = 0;
    return handle != nullptr && GetConsoleMode(handle, &mode) != 0;
}

// The Windows console, or the pipes and files in its place. One per
// process (platform_console): the control handler gives the modes back
// from the file-static state above.
class windows_console final : public console {
  public:
    std::optional<console_size> output_terminal_size() override;
    bool keys_from_terminal() override { return is_console(standard_handle(STD_INPUT_HANDLE)); }
    bool screen_is_terminal() override { return is_console(standard_handle(STD_OUTPUT_HANDLE)); }
    void start(const console_size_rules& rules, locale_charsets charsets) override;
    text_window& window() override { return window_; }
    key read_key() override;
    bool closes_at_exit() override;
    void give_terminal_back_now() override { give_modes_back(); }

  private:
    [[noreturn]] void finish_program(int status) override;
    COORD screen_point(int screen_row, int column) const;
    void blank_cells(COORD from, int cells);
    void blank_rows(int first_row, int last_row);
    int window_bottom() const { return title_rows + window_.rows; }
    void scroll_window();
    void draw_on_console(const draw_step& step);
    void show_cursor();
    void draw_steps(const std::vector<draw_step>& steps);
    void flush_output();
    void look_at_size();
    void show_size_line();
    void redraw_if_needed();
    bool console_key_ready();
    bool wait_for_console_key(int timeout_ms);
    long read_console_keys(char* buffer, std::size_t size);
    const key_source& key_source_now() const;
    void take_input_modes();
    void take_output_modes();
    void leave_cursor_at_line_start();

    HANDLE input_ = nullptr;   // none: key input has ended
    HANDLE output_ = nullptr;  // none: nothing is shown
    bool input_is_console_ = false;
    bool output_is_console_ = false;
    console_size size_{standard_last_row, window_columns};  // the window when last looked at
    text_window window_;                                    // text is UTF-8
    bool resized_ = false;
    drawn_screen screen_;
    plain_text_position text_;  // output on a pipe: its line and column
    key_reader keys_;
    key_event_state key_events_;
    std::string key_bytes_;  // bytes of console key events not yet read
    // Never destroyed: the reading thread may still wait in ReadFile while
    // the program exits.
    piped_keys& piped_ = *new piped_keys;
    const key_source console_keys_{
        [this](int timeout_ms) { return wait_for_console_key(timeout_ms); },
        [this](char* buffer, std::size_t size) { return read_console_keys(buffer, size); }};
    const key_source piped_keys_{
        [this](int timeout_ms) { return wait_for_piped_keys(input_, piped_, timeout_ms); },
        [this](char* buffer, std::size_t size) { return read_piped_keys(piped_, buffer, size); }};
    const key_source no_keys_{wait_for_no_keys, read_no_keys};
};

// ---- Drawing on the console.

COORD windows_console::screen_point(int screen_row, int column) const {
    return {static_cast<SHORT>(screen_.left + column - 1), static_cast<SHORT>(screen_.top + screen_row - 1)};
}

void windows_console::blank_cells(COORD from, int cells) {
    DWORD done = 0;
    FillConsoleOutputCharacterW(output_, L' ', static_cast<DWORD>(cells), from, &done);
    FillConsoleOutputAttribute(output_, screen_.attributes, static_cast<DWORD>(cells), from, &done);
}

// A fill runs on into the buffer's next rows: where the window shows the
// buffer's left edge, one fill blanks all the rows.
void windows_console::blank_rows(int first_row, int last_row) {
    if (screen_.left == 0) {
        blank_cells(screen_point(first_row, 1), screen_.buffer_columns * (last_row - first_row + 1));
        return;
    }
    for (int row = first_row; row <= last_row; ++row) blank_cells(screen_point(row, 1), size_.columns);
}

// The text window's rows move up by one; the title stays.
void windows_console::scroll_window() {
    SMALL_RECT window{screen_.left, static_cast<SHORT>(screen_.top + title_rows),
                      static_cast<SHORT>(screen_.left + size_.columns - 1),
                      static_cast<SHORT>(screen_.top + window_bottom() - 1)};
    COORD destination{window.Left, static_cast<SHORT>(window.Top - 1)};
    CHAR_INFO fill{};
    fill.Char.UnicodeChar = L' ';
    fill.Attributes = screen_.attributes;
    ScrollConsoleScreenBufferW(output_, &window, &window, destination, &fill);
}

void windows_console::draw_on_console(const draw_step& step) {
    screen_cursor& at = screen_.cursor;
    if (step.kind == draw_kind::clear_screen) blank_rows(1, size_.rows);
    if (step.kind == draw_kind::clear_window) blank_rows(title_rows + 1, size_.rows);
    if (step.kind == draw_kind::text) {
        std::wstring text = utf16_of(step.text);
        DWORD done = 0;
        SetConsoleCursorPosition(output_, screen_point(at.row, at.column));
        WriteConsoleW(output_, text.data(), static_cast<DWORD>(text.size()), &done, nullptr);
    }
    if (follow_step(at, step, window_.rows)) scroll_window();
}

void windows_console::show_cursor() {
    SetConsoleCursorPosition(output_, screen_point(screen_.cursor.row, screen_.cursor.column));
}

void windows_console::draw_steps(const std::vector<draw_step>& steps) {
    if (!output_is_console_) {
        std::string out;
        for (const draw_step& step : steps) append_plain_text(text_, step, out);
        std::string reason;
        if (!write_bytes(output_, out, reason)) end_for_write_error(reason);
        return;
    }
    for (const draw_step& step : steps) draw_on_console(step);
    show_cursor();
}

void windows_console::flush_output() {
    if (output_ != nullptr) draw_steps(window_.pending);
    window_.pending.clear();
}

// ---- Size changes.

void windows_console::look_at_size() {
    std::optional<console_size> size = output_terminal_size();
    if (!size || (size->rows == size_.rows && size->columns == size_.columns)) return;
    size_ = *size;
    resized_ = true;
}

void windows_console::show_size_line() {
    draw_on_console({draw_kind::clear_screen});
    draw_on_console({draw_kind::text, 0, 0, screen_instead()});
    show_cursor();
}

// After a resize the screen is drawn again where the window now is, or, while
// the console is too small for the page, only the line that asks for a
// larger one.
void windows_console::redraw_if_needed() {
    if (!resized_) return;
    resized_ = false;
    std::optional<CONSOLE_SCREEN_BUFFER_INFO> info = screen_buffer_info(output_);
    if (!info) return;
    screen_.top = info->srWindow.Top;
    screen_.left = info->srWindow.Left;
    screen_.buffer_columns = info->dwSize.X;
    if (window_resize(size_)) {
        show_size_line();
        return;
    }
    draw_on_console({draw_kind::clear_screen});
    draw_steps(window_.replay);
}

// ---- Keys from the console, as key events.

// Drops the events at the head of the input that give no bytes. True when
// one that does is next, or when the console cannot be read (the read then
// says so).
bool windows_console::console_key_ready() {
    for (;;) {
        INPUT_RECORD record{};
        DWORD count = 0;
        if (!PeekConsoleInputW(input_, &record, 1, &count)) return true;
        if (count == 0) return false;
        if (gives_key_bytes(record)) return true;
        if (!ReadConsoleInputW(input_, &record, 1, &count)) return true;
        if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) look_at_size();
    }
}

// Waits up to `timeout_ms` (-1: for ever) for a key event with bytes;
// draws the screen again if the window changes size meanwhile.
bool windows_console::wait_for_console_key(int timeout_ms) {
    if (!key_bytes_.empty()) return true;
    long long deadline = monotonic_ms() + std::max(timeout_ms, 0);
    for (;;) {
        if (console_key_ready()) return true;
        long long left = timeout_ms < 0 ? size_check_ms : deadline - monotonic_ms();
        if (left <= 0) return false;
        DWORD waited =
            WaitForSingleObject(input_, static_cast<DWORD>(std::min<long long>(left, size_check_ms)));
        if (waited == WAIT_FAILED) return true;
        look_at_size();
        redraw_if_needed();
    }
}

long windows_console::read_console_keys(char* buffer, std::size_t size) {
    if (key_bytes_.empty()) {
        INPUT_RECORD records[16];
        DWORD count = 0;
        if (!ReadConsoleInputW(input_, records, 16, &count)) return 0;
        for (DWORD i = 0; i < count; ++i) {
            if (records[i].EventType == WINDOW_BUFFER_SIZE_EVENT) look_at_size();
            if (!gives_key_bytes(records[i])) continue;
            append_key_event_bytes(event_of(records[i].Event.KeyEvent), key_events_, key_bytes_);
        }
        if (key_bytes_.empty()) return -1;
    }
    std::size_t count = std::min(size, key_bytes_.size());
    std::memcpy(buffer, key_bytes_.data(), count);
    key_bytes_.erase(0, count);
    return static_cast<long>(count);
}

const key_source& windows_console::key_source_now() const {
    if (input_ == nullptr) return no_keys_;
    return input_is_console_ ? console_keys_ : piped_keys_;
}

// ---- Start.

// No echo, no line editing; Ctrl-C stays a signal; size changes reported;
// keys as key events, never as terminal sequences.
void windows_console::take_input_modes() {
    if (!GetConsoleMode(input_, &saved_input_mode)) return;
    input_is_console_ = true;
    saved_input = input_;
    input_mode_saved = true;
    DWORD mode = saved_input_mode &
                 ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_VIRTUAL_TERMINAL_INPUT);
    SetConsoleMode(input_, mode | ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT);
}

// No wrap at the last column: a line of 80 characters on an 80-column
// console must not move the cursor on, or scroll the buffer at its end.
void windows_console::take_output_modes() {
    std::optional<CONSOLE_SCREEN_BUFFER_INFO> info = screen_buffer_info(output_);
    if (!info || !GetConsoleMode(output_, &saved_output_mode)) return;
    output_is_console_ = true;
    saved_output = output_;
    output_mode_saved = true;
    screen_.top = info->srWindow.Top;
    screen_.left = info->srWindow.Left;
    screen_.buffer_columns = info->dwSize.X;
    screen_.attributes = info->wAttributes;
    SetConsoleMode(output_, saved_output_mode & ~static_cast<DWORD>(ENABLE_WRAP_AT_EOL_OUTPUT));
}

// cmd.exe prints its prompt where the cursor stands: at the left edge of the
// next line, or of the window's last row, so that nothing scrolls.
void windows_console::leave_cursor_at_line_start() {
    if (window_.column == 1 || output_ == nullptr) return;
    window_.column = 1;
    if (!output_is_console_) {
        std::string out;
        end_plain_line(text_, out);
        std::string reason;
        if (!write_bytes(output_, out, reason)) end_for_write_error(reason);
        return;
    }
    if (screen_.cursor.row < size_.rows) ++screen_.cursor.row;
    screen_.cursor.column = 1;
    show_cursor();
}

// Asked before start too, when the size is checked at start: the standard
// output's console, whose handle is not kept yet.
std::optional<console_size> windows_console::output_terminal_size() {
    HANDLE output = output_ != nullptr ? output_ : standard_handle(STD_OUTPUT_HANDLE);
    std::optional<CONSOLE_SCREEN_BUFFER_INFO> info = screen_buffer_info(output);
    if (!info) return std::nullopt;
    int rows = info->srWindow.Bottom - info->srWindow.Top + 1;
    int columns = info->srWindow.Right - info->srWindow.Left + 1;
    if (rows <= 0 || columns <= 0) return std::nullopt;
    return console_size{rows, columns};
}

// Text comes already shown in the charset (display_text): only the keys'
// charset is the console's own.
void windows_console::start(const console_size_rules& rules, locale_charsets charsets) {
    input_ = standard_handle(STD_INPUT_HANDLE);
    output_ = standard_handle(STD_OUTPUT_HANDLE);
    keys_.decoder.charset = charsets.keys;
    modes_held = true;  // first: an event in between still gives them back
    take_input_modes();
    take_output_modes();
    SetConsoleCtrlHandler(on_console_event, TRUE);
    std::atexit(give_modes_back);
    std::optional<console_size> size = output_terminal_size();
    if (size) size_ = *size;
    window_.rows = window_rows_for(size);
    // Smaller since the program started: the first wait for a key shows the
    // line that asks for a larger console.
    if (size && !rules.fits(*size)) resized_ = true;
}

key windows_console::read_key() {
    redraw_if_needed();
    flush_output();
    key pressed = ::read_key(keys_, key_source_now());
    look_at_size();  // a resize that came with the key
    redraw_if_needed();
    return pressed;
}

bool windows_console::closes_at_exit() {
    DWORD processes[2];
    return input_is_console_ && GetConsoleProcessList(processes, 2) == 1;
}

void windows_console::finish_program(int status) {
    give_modes_back();
    look_at_size();
    redraw_if_needed();
    set_size_rules(nullptr);
    flush_output();
    leave_cursor_at_line_start();
    std::exit(status);
}

}  // namespace

// Key events become UTF-8, and keys on a pipe are read as UTF-8 too; text
// is kept as UTF-8 and shown as UTF-16 on the console, and plain text for
// pipes and files is UTF-8, as the console shows it.
locale_charsets platform_charsets() { return {text_charset::utf8, key_charset::utf8}; }

console& platform_console() {
    static windows_console windows;
    return windows;
}
