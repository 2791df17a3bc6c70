// The console: the only module that speaks to the terminal. Screen output
// is buffered until a key is read or the program ends; keys are read raw,
// without echo, and decoded whole. One implementation per platform: ECMA-48
// control sequences and the terminal's modes (console_linux.cpp), the Win32
// console API (console_windows.cpp); the tests have one held in memory.
//
// What goes where in the text window is the window model's
// (text_window.h); each console renders its steps.
//
// main takes the platform's console (platform_console) and hands it down
// in the station context; nothing else reaches it.
//
// The window follows the terminal's size: after a resize, and after the
// program is resumed in the foreground, the screen is drawn again, unless
// the review's size rules say the terminal is too small: then it shows what
// they show instead, until it is larger.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/display_text.h"
#include "core/key_decoder.h"
#include "core/text_window.h"

// How the review treats a terminal smaller than its page, asked at every
// change of size.
struct console_size_rules {
    bool (*fits)(console_size size);  // false: the screen shows screen_instead()
    std::string (*screen_instead)();  // one line, shown alone on the screen
};

// The charsets of the locale the program runs in: untrusted text is shown
// in `text`, and the keyboard's bytes make characters as `keys` says.
struct locale_charsets {
    text_charset text;
    key_charset keys;
};

// Every console call that differs by platform is virtual; the drawing calls,
// each an operation of the console's text window, and the size rules are
// the same for every console (console.cpp).
class console {
  public:
    virtual ~console() = default;

    // The size of the terminal on standard output; nothing when standard
    // output is not a terminal or the terminal reports no size.
    virtual std::optional<console_size> output_terminal_size() = 0;

    // True when the keys (standard input) come from a terminal, and when the
    // screen (standard output) is one: a console, on Windows.
    virtual bool keys_from_terminal() = 0;
    virtual bool screen_is_terminal() = 0;

    // Saves the terminal's modes, turns off echo and line buffering, and
    // installs the handlers that give the modes back on every way out. Call
    // once, before anything is drawn. Where standard output is no terminal
    // the console writes the window's steps as plain text lines
    // (append_plain_text). `rules` are those the review is to follow
    // (set_size_rules): a terminal already too small under them shows what
    // they show at the first wait for a key. Text is shown and keys are
    // decoded in `charsets`.
    virtual void start(const console_size_rules& rules, locale_charsets charsets) = 0;

    // The console's text window; the console shows its steps when it shows
    // its output.
    virtual text_window& window() = 0;

    // Shows all output, then waits for one key. After end of input every
    // call yields end_of_input at once. Every key comes back, also while the
    // window is covered: which of them act then is the review's to say.
    virtual key read_key() = 0;

    // True when the console goes away as soon as the program ends: on
    // Windows, when the program is the only process on its console (started
    // from Explorer, the window would close at once). Then the tally should
    // wait for a key, so that it can be read.
    virtual bool closes_at_exit() = 0;

    // Gives the terminal's modes back, shows all output, resets the scroll
    // region with the screen and cursor left as they are, and exits. The
    // modes come first: with output stopped (Ctrl-S) the last write waits for
    // Ctrl-Q. Each console does it in finish_program; this call is not
    // virtual so that every compiler knows it does not return (GCC takes
    // no [[noreturn]] from a virtual call).
    [[noreturn]] void end_program(int status);

    // Gives the terminal back as a fatal signal does, allocating nothing: the
    // modes, the scroll region and bracketed paste; output not yet shown is
    // dropped. For a run that ends because memory ran out. Nothing when the
    // terminal was never taken; at most once.
    virtual void give_terminal_back_now() = 0;

    // From now on the console follows `rules` at every change of size; they
    // first act at the first key wait. Nothing: the window is shown at any
    // size, as far as the terminal holds it, and at once if it was not.
    void set_size_rules(const console_size_rules* rules);

    // True while the screen shows what the size rules show instead of the
    // window.
    bool window_covered();

    // For the consoles: the size is known anew, and the window follows it
    // under the size rules. True when the screen is to show screen_instead()
    // in place of the window; otherwise the window is to be drawn from its
    // replay.
    bool window_resize(std::optional<console_size> size);
    std::string screen_instead() const;

    void clear_screen();                     // cursor to screen row 1, column 1
    void define_window();                    // cursor to the window's top-left
    void clear_window();                     // cursor to the window's top-left
    void go_to(int window_row, int column);  // clamped into the window

    // Writes program text at the cursor, teletype fashion: "\n" goes to
    // column 1 of the next line and scrolls the window at its bottom; text
    // wraps after column 80. Untrusted bytes must pass through display_text
    // first.
    void print(std::string_view text);

  protected:
    // end_program on this console; never returns.
    [[noreturn]] virtual void finish_program(int status) = 0;

  private:
    const console_size_rules* size_rules_ = nullptr;
};

// The charsets of the locale, read once (the process locale is set here).
locale_charsets platform_charsets();

// The platform's console: the terminal, or the Windows console. One per
// process: its signal handlers hold what they need to give the terminal back.
console& platform_console();
