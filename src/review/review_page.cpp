// One review page: what is known about a partly received file, the menu, and
// the action the operator picks.
#include "review/review_page.h"

#include <cstring>

#include "review/page_facts.h"
#include "review/station_files.h"
#include "review/terminal.h"

namespace {

void print_at(int window_row, int column, const std::string& text) {
    console_goto(window_row, column);
    console_print(text);
}

void draw_menu() {
    print_at(14, 10, "<C>ontinue to receive this file (TOMRIX does nothing)");
    print_at(15, 10, "<D>elete this partially received file");
    print_at(16, 10, "<F>ake out NEXIL with a dummy .DL file");
    print_at(17, 10, "<Q>uit TOMRIX");
    // Printed last, so that the cursor rests after the prompt while a key is awaited.
    print_at(19, 10, "C D F Q : ");
}

// A file swapped in while being deleted stays under another name: say where.
void tell_if_set_aside(delete_outcome outcome, const std::string& name) {
    // The name shown below is worked out again, not handed back by the deletion: set_aside_name
    // joins name and process id, so the same process gets the same result.
    if (outcome != delete_outcome::set_aside) return;
    console_print("Kept as " + display_text(set_aside_name(name), console_charset()) +
                  ": another file took its name.\n");
}

page_outcome fake_out(const std::string& file_name, const std::string& act_name,
                      const std::string& dummy_name) {
    // The dummy comes first, so a failure here leaves the hole list and act file untouched. A
    // regular file already under the dummy's name is kept and serves as the dummy.
    if (make_dummy_file(dummy_name) == dummy_outcome::failed) {
        console_print("\nCouldn't create fake .DL file!\n");
        wait_for_key();
        return page_outcome::fake_out_failed;
    }
    // Counted once the dummy exists, whatever the deletion then does.
    delete_hole_and_act(file_name, act_name);
    return page_outcome::faked_out;
}

}  // namespace

page_outcome review_hole_file(const std::string& file_name, const station_listing& listing,
                              const directory_index& index) {
    console_clear_window();
    console_goto(4, 1);
    page_facts facts = fetch_page_facts(file_name, index);
    console_print(format_page_lines(facts, console_charset()));
    if (!facts.names.file_number) return page_outcome::skipped;
    draw_menu();
    const hole_file_names& names = facts.names;
    // The listing gives the spelling on disk, such as 123.act for base 123; the derived name
    // serves when no companion was listed.
    std::string act_name = companion_on_disk(listing, names.base, "ACT").value_or(names.act);
    switch (choose_key("CDFQ")) {
        case 'C':
            return page_outcome::continued;
        case 'D':
            return delete_hole_and_act(file_name, act_name) ? page_outcome::deleted
                                                            : page_outcome::delete_failed;
        case 'F':
            return fake_out(file_name, act_name,
                            companion_on_disk(listing, names.base, "DL").value_or(names.dummy));
        // Only Q gets here: choose_key returns one of the four letters, and Q as well when key
        // input has ended.
        default:
            return page_outcome::quit;
    }
}

char choose_key(const char* letters) {
    for (;;) {
        key pressed = console_read_key();
        if (pressed.kind == key_kind::end_of_input) return 'Q';
        if (pressed.kind != key_kind::character) continue;
        char letter = static_cast<char>(pressed.code);
        if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
        // strchr also finds the terminating NUL, so a zero letter is ruled out first. `letters`
        // must be in upper case, because the pressed letter has been folded: d becomes D and
        // matches in CDFQ.
        if (letter != '\0' && std::strchr(letters, letter) != nullptr) return letter;
    }
}

void wait_for_key() {
    console_print("Hit any key to continue ...");
    console_read_key();
}

bool delete_hole_and_act(const std::string& file_name, const std::string& act_name) {
    delete_outcome hole = delete_file(file_name);
    // A missing hole list counts as a failure too, and the act file is then left alone.
    if (hole != delete_outcome::deleted) {
        console_print("\nCouldn't delete hole file!\n");
        tell_if_set_aside(hole, file_name);
        wait_for_key();
        return false;
    }
    delete_outcome act = delete_file(act_name);
    // A missing act file is no error. After any other failure the result is false, although the
    // hole list is already gone.
    if (act != delete_outcome::deleted && act != delete_outcome::missing) {
        console_print("\nCouldn't delete .ACT file!\n");
        tell_if_set_aside(act, act_name);
        wait_for_key();
        return false;
    }
    return true;
}
