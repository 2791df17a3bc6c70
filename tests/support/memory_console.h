// A console held in memory, used in place of the terminal by the tests
// that run a page or the whole walk inside the test process: an 80x25 grid
// with the text window's rules, and keys from a script.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/console.h"

class memory_console final : public console {
  public:
    // What end_program throws, once all output is shown: the test process goes on, and a test that
    // reaches it by mistake fails with the status it would have ended with.
    struct program_ended {
        int status;
    };

    // A blank screen and no keys: key input has ended.
    memory_console();

    // The screen is 80x25 until resize_after says otherwise.
    std::optional<console_size> output_terminal_size() override;
    bool keys_from_terminal() override { return true; }
    bool screen_is_terminal() override { return true; }
    // Takes the window's rows for the screen's size; the keys need no
    // charset, being one byte each.
    void start(const console_size_rules& rules, locale_charsets charsets) override;
    text_window& window() override;
    // The next key of the script: a byte below 0x80 is that character, one
    // above stands for a key that is not a character; after the last,
    // end_of_input. A size change comes between keys: the key read before
    // it acts as usual.
    key read_key() override;
    bool closes_at_exit() override;
    void give_terminal_back_now() override {}  // it was never taken

    // A fresh screen, all blank, and the keys to be read, one byte each;
    // after them key input has ended. The size rules stay.
    void reset(const std::string& keys);

    // A screen row, 1 to 25, without trailing spaces.
    std::string row(int screen_row);

    // Where the cursor stands, on the screen (1-based).
    int cursor_row();
    int cursor_column();

    // How many keys have been read.
    int keys_read() const;

    // From now on, screen row `screen_row` as it is at every key read (the
    // screen the operator sees while the key is awaited), in order.
    void watch_row(int screen_row);
    std::vector<std::string> watched_rows() const;

    // From the moment `keys_read` keys have been read, the console reports
    // `size`; while that is too small for the page only the keys that act
    // while too small are taken, until the review is over.
    void resize_after(int keys_read, console_size size);

    // Whether closes_at_exit is true, as for a console window of its own
    // (false after reset).
    void set_closes_at_exit(bool closes);

    // Runs `change` once, just before key number `keys_read` + 1 is read:
    // while the page that key acts on is shown, as another process would.
    void before_key(int keys_read, std::function<void()> change);

  private:
    [[noreturn]] void finish_program(int status) override;

    static constexpr int screen_rows = 25;
    static constexpr int screen_columns = 80;

    struct screen_state {
        text_window window;
        std::array<std::string, screen_rows> rows;
        screen_cursor cursor;
        bool window_defined = false;
        std::string keys;
        std::size_t next_key = 0;
        std::size_t resize_after = std::string::npos;
        console_size new_size{screen_rows, screen_columns};
        console_size size{screen_rows, screen_columns};  // as last looked at
        bool closes_at_exit = false;
        int watched_row = 0;  // none
        std::vector<std::string> watched;
        std::size_t change_before = std::string::npos;
        std::function<void()> change;
    };

    void clear_rows(int first, int last);
    int top_row() const;
    void draw(const draw_step& step);
    void draw_pending();
    console_size size_now() const;
    void look_at_size();

    screen_state screen_;
};
