// One review page: what is known about a partly received file, the menu, and
// the action the operator picks.
#include "program/review_page.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/display_text.h"
#include "core/page_layout.h"
#include "core/review_lines.h"
#include "program/file_actions.h"
#include "program/page_reader.h"

namespace {

std::string too_small_line() {
    return "Please make the terminal at least " + std::to_string(least_columns) + "x" +
           std::to_string(least_rows) + " (Q quits).";
}

// A key, but while the window is covered only one that acts then.
key read_acting_key(console& screen) {
    for (;;) {
        key pressed = screen.read_key();
        if (!screen.window_covered() || key_acts_while_too_small(pressed)) return pressed;
    }
}

void print_at(console& screen, int window_row, int column, const std::string& text) {
    screen.go_to(window_row, column);
    screen.print(text);
}

void draw_menu(console& screen) {
    print_at(screen, first_menu_row, menu_column, "<C>ontinue to receive this file (TOMRIX does nothing)");
    print_at(screen, first_menu_row + 1, menu_column, "<D>elete this partially received file");
    print_at(screen, first_menu_row + 2, menu_column, "<F>ake out NEXIL with a dummy .DL file");
    print_at(screen, first_menu_row + 3, menu_column, "<Q>uit TOMRIX");
    print_at(screen, prompt_row, menu_column, "C D F Q : ");
}

// An action that went wrong says why under the prompt, its reason after
// the first line's words, and waits for a key. One column short of the
// window's width: a line of 80 would wrap before its line end.
void tell_failure(const action_result& result, console& screen) {
    std::size_t first_end = std::min(result.message.find('\n'), result.message.size());
    std::string first = result.message.substr(0, first_end);
    if (!result.reason.empty()) first = cut_at_word(first + " (" + result.reason + ")", window_columns - 1);
    screen.print("\n" + first + result.message.substr(first_end));
    wait_for_key(screen);
}

// What a D or F on `files` came to on the page: a failure says why and
// waits for a key, unless the station directory has gone, which ends the
// walk.
page_result action_outcome(const action_files& files, const action_result& result, page_outcome done,
                           page_outcome not_done, const station_context& context) {
    bool failed = !result.message.empty();
    if (failed && context.files.station_removed())
        return {page_outcome::station_removed, true, files, result};
    if (failed) tell_failure(result, context.screen);
    return {result.counted ? done : not_done, failed, files, result};
}

}  // namespace

page_result review_hole_file(const listed_hole_list& hole_list, const station_listing& listing,
                             const directory_index& index, const std::string& walk_line,
                             const station_context& context) {
    console& screen = context.screen;
    std::string file_name(hole_list.name);
    hole_file_names names = names_of(listing, hole_list);
    screen.clear_window();
    if (names.file_number) {
        screen.print(walk_line);
        if (!index.file) print_at(screen, directory_note_row, 1, no_directory_note);
    }
    screen.go_to(page_lines_row, 1);
    page_facts facts = fetch_page_facts(file_name, names, index, context);
    // The program's own want, not the file's state: no page offers D on it.
    if (facts.out_of_resources) return {page_outcome::out_of_resources};
    if (facts.station_removed) return {page_outcome::station_removed};
    screen.print(format_page_lines(facts, context.charset));
    if (!facts.names.file_number) return {page_outcome::skipped};
    draw_menu(screen);
    action_files files = action_files_of(file_name, facts.names);
    switch (choose_key("CDFQ", screen)) {
        case 'C': return {page_outcome::continued};
        case 'D':
            return action_outcome(files, delete_hole_and_act(files, context), page_outcome::deleted,
                                  page_outcome::delete_failed, context);
        case 'F':
            return action_outcome(files, fake_out(files, context), page_outcome::faked_out,
                                  page_outcome::fake_out_failed, context);
        default: return {page_outcome::quit};
    }
}

char choose_key(const char* letters, console& screen) {
    for (;;) {
        key pressed = read_acting_key(screen);
        if (pressed.kind == key_kind::end_of_input) return 'Q';
        if (pressed.kind != key_kind::character) continue;
        char letter = static_cast<char>(pressed.code);
        if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
        if (letter != '\0' && std::strchr(letters, letter) != nullptr) return letter;
    }
}

void wait_for_key(console& screen) {
    screen.print("Hit any key to continue ...");
    read_acting_key(screen);
}

const console_size_rules page_size_rules{page_fits, too_small_line};

bool key_acts_while_too_small(key pressed) {
    if (pressed.kind == key_kind::end_of_input) return true;
    return pressed.kind == key_kind::character && (pressed.code == 'q' || pressed.code == 'Q');
}
