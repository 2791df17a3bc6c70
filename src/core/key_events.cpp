// Console key events as the bytes a terminal would have sent.
#include "core/key_events.h"

#include <optional>

#include "core/utf8.h"

namespace {

constexpr char escape_byte = 0x1B;
constexpr char32_t replacement_character = 0xFFFD;

bool is_high_surrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool is_low_surrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The character completed by `unit`, if any: surrogate pairs are joined.
std::optional<char32_t> complete_character(char16_t unit, key_event_state& state, std::string& out) {
    char16_t high = state.high_surrogate;
    state.high_surrogate = 0;
    if (is_low_surrogate(unit)) {
        if (high == 0) return replacement_character;
        return 0x10000 + ((static_cast<char32_t>(high) - 0xD800) << 10) + (unit - 0xDC00);
    }
    if (high != 0) append_utf8(out, replacement_character);
    if (is_high_surrogate(unit)) {
        state.high_surrogate = unit;
        return std::nullopt;
    }
    return unit;
}

void append_one_press(const key_event& event, key_event_state& state, std::string& out) {
    if (event.modifier_key) return;
    if (event.escape_key) {
        out += escape_byte;
        return;
    }
    if (event.character == 0) {
        out += '\0';
        return;
    }
    std::optional<char32_t> character = complete_character(event.character, state, out);
    if (!character) return;
    if (event.alt) out += escape_byte;
    append_utf8(out, *character);
}

}  // namespace

void append_key_event_bytes(const key_event& event, key_event_state& state, std::string& out) {
    for (unsigned press = 0; press < event.repeat; ++press) append_one_press(event, state, out);
}
