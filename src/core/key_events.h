// Keys from a console that reports them as events (the Windows console)
// rather than as the bytes a terminal sends: each event becomes bytes for the
// same key decoder, so that the rules for keys are one set on every console.
// A console host may pass a terminal's escape sequence on as separate events
// (an Esc key, then '[', then a letter); decoded as bytes, such a letter still
// ends the sequence and never acts.
#pragma once

#include <string>

struct key_event {
    char16_t character = 0;     // UTF-16; 0 for a key without one (cursor, function keys)
    bool escape_key = false;    // the Esc key, whose character a console may leave 0
    bool modifier_key = false;  // Shift, Ctrl, Alt, Windows or a lock key alone: no key press
    bool alt = false;           // Alt held, without Ctrl (Ctrl and Alt together are AltGr)
    unsigned repeat = 1;        // presses this event stands for
};

// The first half of a surrogate pair, kept until the second half comes.
struct key_event_state {
    char16_t high_surrogate = 0;
};

// Appends the bytes of a key-down event to `out`: its character in UTF-8; ESC
// for the Esc key; ESC before the character when Alt is held, as a terminal
// sends Alt and a key; one NUL for a key without a character, which the
// decoder takes as one other key (as MS-DOS gave such a key as 0 and a
// second code); nothing for a modifier alone. A cut surrogate pair becomes
// U+FFFD.
void append_key_event_bytes(const key_event& event, key_event_state& state, std::string& out);
