// Console key events become bytes for the key decoder: whole keys come out,
// and no letter that continues a sequence, or that Alt changes, ever acts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/key_events.h"
#include "support/key_script.h"

namespace {

key_event typed(char16_t character, unsigned repeat = 1) {
    key_event event;
    event.character = character;
    event.repeat = repeat;
    return event;
}

key_event with_alt(char16_t character) {
    key_event event = typed(character);
    event.alt = true;
    return event;
}

// The Esc key: wine gives it no character, Windows gives it ESC.
key_event escape_key(char16_t character) {
    key_event event = typed(character);
    event.escape_key = true;
    return event;
}

const key_event no_character = typed(0);  // a cursor or function key
const key_event shift_alone = [] {
    key_event event;
    event.modifier_key = true;
    return event;
}();

struct event_piece {
    long long gap_ms;  // the pause before the events
    std::vector<key_event> events;
};

struct event_case {
    const char* name;
    std::vector<event_piece> pieces;
    std::string keys;  // '#' stands for one non-character key
};

std::string keys_of(const std::vector<event_piece>& pieces) {
    key_event_state state;
    std::vector<key_piece> script;
    for (const event_piece& piece : pieces) {
        std::string bytes;
        for (const key_event& event : piece.events) append_key_event_bytes(event, state, bytes);
        script.push_back({piece.gap_ms, bytes});
    }
    return read_all_keys(script);
}

TEST(key_events, decode_as_a_terminal_s_keys_would) {
    // clang-format off
    const event_case cases[] = {
        {"letters", {{0, {typed(u'd'), typed(u'C'), typed(u'q')}}}, "dCq"},
        {"a cursor key, then a letter", {{0, {no_character, typed(u'c')}}}, "#c"},
        {"Shift alone is no key", {{0, {shift_alone, typed(u'C'), shift_alone}}}, "C"},
        {"a held key repeats", {{0, {typed(u'c', 3)}}}, "ccc"},
        {"Ctrl-D is a control character", {{0, {typed(0x04)}}}, "\x04"},
        {"Alt and a letter", {{0, {with_alt(u'd')}}}, "#"},
        {"a letter with an accent", {{0, {typed(0x00E4), typed(u'q')}}}, "#q"},
        {"a character beyond 16 bits", {{0, {typed(0xD83D), typed(0xDE00), typed(u'c')}}}, "#c"},
        {"a surrogate half alone, then a letter", {{0, {typed(0xD83D), typed(u'c')}}}, "#c"},
        {"a second surrogate half alone", {{0, {typed(0xDE00), typed(u'f')}}}, "#f"},
        {"U+009B begins a sequence", {{0, {typed(0x009B), typed(u'D')}}}, "#"},
        // A terminal's arrow passed on as three events, slowly.
        {"Esc without a character, '[' and 'C'",
         {{0, {escape_key(0)}}, {300, {typed(u'[')}}, {300, {shift_alone, typed(u'C')}}}, "#"},
        {"Esc as ESC, 'O' and 'P'", {{0, {escape_key(0x1B)}}, {200, {typed(u'O')}}, {200, {typed(u'P')}}}, "#"},
        {"the rest of a sequence after the lone-ESC wait",
         {{0, {escape_key(0)}}, {1500, {typed(u'[')}}, {0, {typed(u'D')}}}, "##"},
        {"a lone Esc, then a letter after the wait", {{0, {escape_key(0)}}, {1500, {typed(u'd')}}}, "#d"},
        {"Esc and a letter at once", {{0, {escape_key(0), typed(u'd')}}}, "#"},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(keys_of(c.pieces), c.keys) << c.name;
}

}  // namespace
