// The text window's model: the console's operations turned into steps.
#include "core/text_window.h"

#include <algorithm>

#include "core/utf8.h"

namespace {

// Large enough for many a page's text, which is mostly short runs.
constexpr std::size_t text_block_size = 4096;

// A copy of `text` that stays where it is until `texts` starts again
// before it.
std::string_view keep(step_texts& texts, std::string_view text) {
    step_texts::place& end = texts.end;
    while (end.block < texts.blocks.size() && texts.sizes[end.block] - end.used < text.size()) {
        end = {end.block + 1, 0};
    }
    if (end.block == texts.blocks.size()) {
        std::size_t size = std::max(text_block_size, text.size());
        texts.blocks.push_back(std::make_unique<char[]>(size));
        texts.sizes.push_back(size);
    }
    char* at = texts.blocks[end.block].get() + end.used;
    std::copy(text.begin(), text.end(), at);
    end.used += text.size();
    return {at, text.size()};
}

void add(text_window& window, draw_step step) {
    if (!window.covered) window.pending.push_back(step);
    window.replay.push_back(step);
}

void add_text(text_window& window, std::string_view text) {
    add(window, {draw_kind::text, 0, 0, keep(window.texts, text)});
}

void new_line(text_window& window) {
    add(window, {draw_kind::line_end});
    window.column = 1;
    if (window.row < window.rows) ++window.row;
}

// True when a screen of `size` holds the text the window shows since it
// was cleared, at its positions: the title above it, and the window's
// standard rows, as a covered window keeps them. A cursor left below the
// screen stands on its last row: that row must then hold none of the text,
// or the shell's prompt would come on it.
bool holds_frame(const text_window& window, console_size size) {
    screen_cursor at;
    int lowest_text_row = 0;
    for (std::size_t i = 0; i < window.replay.size(); ++i) {
        const draw_step& step = window.replay[i];
        int before = at.column;
        follow_step(at, step, window.rows);
        if (i < window.frame_end || step.kind != draw_kind::text || step.text.empty()) continue;
        if (at.row > size.rows || at.column - 1 > size.columns || before > size.columns) return false;
        lowest_text_row = std::max(lowest_text_row, at.row);
    }
    return at.row <= size.rows || lowest_text_row < size.rows;
}

// The window's text since it was cleared, as plain lines, from the start
// of the line below the cursor.
void pend_frame_as_plain_lines(text_window& window) {
    std::string plain;
    plain_text_position at{.line_end = "\n"};
    for (std::size_t i = window.frame_end; i < window.replay.size(); ++i) {
        append_plain_text(at, window.replay[i], plain);
    }
    // The cursor's last move leaves spaces, not a line.
    plain.erase(std::min(plain.size(), plain.find_last_not_of(" \n") + 1));
    if (!plain.empty()) plain += "\n";
    window.pending.push_back({draw_kind::line_end});
    for (std::size_t start = 0; start < plain.size();) {
        std::size_t end = plain.find('\n', start);
        if (end > start)
            window.pending.push_back(
                {draw_kind::text, 0, 0, keep(window.texts, plain.substr(start, end - start))});
        window.pending.push_back({draw_kind::line_end});
        start = end + 1;
    }
    window.row = window.rows;
    window.column = 1;
}

}  // namespace

bool page_fits(console_size size) { return size.rows >= least_rows && size.columns >= least_columns; }

int window_rows_for(std::optional<console_size> size) {
    if (!size || !page_fits(*size)) return standard_last_row - title_rows;
    return std::min(size->rows, standard_last_row) - title_rows;
}

void window_clear_screen(text_window& window) {
    window.replay.clear();
    window.texts.frame_start.reset();
    if (window.pending.empty()) window.texts.end = {};
    add(window, {draw_kind::clear_screen});
}

void window_define(text_window& window) {
    add(window, {draw_kind::define_window});
    window.frame_end = window.replay.size();
    window.texts.frame_start = window.texts.end;
    window_goto(window, 1, 1);
}

void window_clear(text_window& window) {
    window.replay.resize(window.frame_end);
    // The text after the title is viewed by nothing any more.
    if (window.pending.empty() && window.texts.frame_start) window.texts.end = *window.texts.frame_start;
    window.row = 1;
    window.column = 1;
    add(window, {draw_kind::clear_window});
}

void window_goto(text_window& window, int row, int column) {
    window.row = std::clamp(row, 1, window.rows);
    window.column = std::clamp(column, 1, window_columns);
    add(window, {draw_kind::move, window.row, window.column});
}

void window_print(text_window& window, std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '\n') {
            new_line(window);
            ++i;
            continue;
        }
        // A run of characters up to the next line end or the end of the
        // window's 80 columns.
        int room = window_columns - window.column + 1;
        auto [end, taken] = next_text_run(text, i, room);
        add_text(window, text.substr(i, end - i));
        i = end;
        // The window is 80 columns wide on every terminal: after column 80
        // the cursor goes on at the start of the next line.
        if (taken == room) {
            new_line(window);
        } else {
            window.column += taken;
        }
    }
}

void window_resize(text_window& window, std::optional<console_size> size, bool covered) {
    window.covered = covered;
    window.size = size;
    if (!covered) window.rows = window_rows_for(size);
    window.pending.clear();
}

void window_uncover(text_window& window) {
    if (!window.covered) return;
    window.covered = false;
    if (window.size && !holds_frame(window, *window.size)) {
        pend_frame_as_plain_lines(window);
        return;
    }
    for (const draw_step& step : window.replay) {
        if (step.kind != draw_kind::define_window) window.pending.push_back(step);
    }
}

bool follow_step(screen_cursor& at, const draw_step& step, int window_rows) {
    switch (step.kind) {
        case draw_kind::clear_screen: at = {1, 1}; break;
        case draw_kind::clear_window: at = {title_rows + 1, 1}; break;
        case draw_kind::define_window: break;
        case draw_kind::move: at = {title_rows + step.row, step.column}; break;
        case draw_kind::text: at.column += static_cast<int>(utf8_columns(step.text)); break;
        case draw_kind::line_end:
            at.column = 1;
            if (at.row >= title_rows + window_rows) return true;
            ++at.row;
            break;
    }
    return false;
}

void end_plain_line(plain_text_position& at, std::string& out) {
    if (at.column > 1) out += at.line_end;
    at.column = 1;
}

void append_plain_text(plain_text_position& at, const draw_step& step, std::string& out) {
    switch (step.kind) {
        case draw_kind::clear_screen: end_plain_line(at, out); break;
        case draw_kind::clear_window:  // and to the window's top-left
            end_plain_line(at, out);
            at.row = 1;
            break;
        case draw_kind::define_window: break;
        case draw_kind::move:
            if (step.row != at.row || step.column < at.column) end_plain_line(at, out);
            at.row = step.row;
            out.append(static_cast<std::size_t>(std::max(step.column - at.column, 0)), ' ');
            at.column = std::max(at.column, step.column);
            break;
        case draw_kind::text:
            out += step.text;
            at.column += static_cast<int>(utf8_columns(step.text));
            break;
        case draw_kind::line_end:
            out += at.line_end;
            at.column = 1;
            ++at.row;
            break;
    }
}
