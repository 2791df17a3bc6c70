// Key decoding, a byte at a time: plain bytes, characters in the
// keyboard's charset, ESC sequences read through their final byte, control
// strings, mouse reports and pastes dropped whole; and the loop that reads
// keys.
#include "core/key_decoder.h"

#include <algorithm>
#include <cstring>

#include "core/utf8.h"

namespace {

constexpr unsigned char escape_byte = 0x1B;
constexpr unsigned char bell_byte = 0x07;
constexpr unsigned char cancel_byte = 0x18;      // CAN
constexpr unsigned char substitute_byte = 0x1A;  // SUB
// The 8-bit introducers, also U+0080 to U+009F in UTF-8.
constexpr unsigned char csi_byte = 0x9B;
constexpr unsigned char ss3_byte = 0x8F;
constexpr unsigned char dcs_byte = 0x90;
constexpr unsigned char st_byte = 0x9C;
constexpr unsigned char sos_byte = 0x98;
constexpr unsigned char osc_byte = 0x9D;
constexpr unsigned char pm_byte = 0x9E;
constexpr unsigned char apc_byte = 0x9F;

// A paste ends only at CSI 201 ~, in any of the CSI's forms, as its start
// mark CSI 200 ~ may come. An 8-bit CSI (0x9B or C2 9B) counts as the
// mark's first two bytes.
constexpr char paste_end_mark[] = "\x1b[201~";
constexpr std::uint8_t paste_end_length = sizeof paste_end_mark - 1;
constexpr std::uint8_t paste_csi_matched = 2;
constexpr std::uint16_t paste_start_parameter = 200;
constexpr std::uint16_t largest_csi_number = 999;
constexpr std::uint8_t mouse_report_characters = 3;

constexpr key other{key_kind::other, 0};

bool is_parameter_or_intermediate(unsigned char byte) { return byte >= 0x20 && byte <= 0x3F; }
bool is_final(unsigned char byte) { return byte >= 0x40 && byte <= 0x7E; }
bool is_c1(unsigned char byte) { return byte >= 0x80 && byte <= 0x9F; }
// A C0 control or DEL inside CSI or SS3 does not end it (as a terminal
// carries it out and goes on with the sequence): it is dropped. CAN and SUB
// cancel the sequence, and ESC begins a new one.
bool is_ignored_in_sequence(unsigned char byte) {
    return (byte < 0x20 && byte != 0x1B && byte != 0x18 && byte != 0x1A) || byte == 0x7F;
}
bool opens_string(unsigned char c1) {
    return c1 == dcs_byte || c1 == sos_byte || c1 == osc_byte || c1 == pm_byte || c1 == apc_byte;
}
bool is_utf8_or_single_byte(key_charset charset) {
    return charset == key_charset::utf8 || charset == key_charset::single_byte;
}
// ESC and the 8-bit introducers begin a new key wherever they come (but
// inside a character, where they may be its bytes). In a multibyte charset
// that is not UTF-8 any byte of 0x80 and up may begin a character, whose
// bytes after it may be letters: it too begins the next key.
bool begins_a_key(const key_decoder_state& state, unsigned char byte) {
    if (!is_utf8_or_single_byte(state.charset)) return byte == escape_byte || byte >= 0x80;
    return byte == escape_byte || byte == csi_byte || byte == ss3_byte || opens_string(byte);
}
key_step wait_for_more(key_decoder_state& state, key_phase phase) {
    state.phase = phase;
    return {true, std::nullopt};
}

key_step completed(key_decoder_state& state, key value) {
    state.phase = key_phase::ground;
    return {true, value};
}

// A string or a paste has ended: dropped, no key.
key_step dropped(key_decoder_state& state) {
    state.phase = key_phase::ground;
    return {true, std::nullopt};
}

// The byte ends the key before it, unused: it begins the next one.
key_step ended_before(key_decoder_state& state) {
    state.phase = key_phase::ground;
    return {false, other};
}

// A typed character that cannot be finished: its lead byte alone is one
// other key, and the bytes held after it are given back, to be read again
// from the start state. The byte that could not continue it is fed again
// after them. None is given back before: bytes given back are all read
// before the next byte is fed, and none of them cuts a character (in UTF-8
// they are continuation bytes, which begin none; elsewhere they are of
// 0x80 and up, which a character takes).
key_step give_up_lead(key_decoder_state& state) {
    std::memcpy(state.given_back, state.held, state.held_count);
    state.given_back_count = state.held_count;
    state.held_count = 0;
    return ended_before(state);
}

key_step hold(key_decoder_state& state, unsigned char byte, key_phase phase) {
    state.held[state.held_count++] = byte;
    return wait_for_more(state, phase);
}

key_step begin_character(key_decoder_state& state, unsigned char lead, key_phase phase) {
    state.lead = lead;
    state.held_count = 0;
    return wait_for_more(state, phase);
}

// A CSI of one byte, 0x9B, is sent by a terminal that sends 8-bit
// controls: its mouse reports are in single bytes too.
key_step begin_sequence(key_decoder_state& state, bool one_byte) {
    state.csi_digits_only = true;
    state.csi_number = 0;
    state.csi_one_byte = one_byte;
    return wait_for_more(state, key_phase::sequence_start);
}

key_step begin_string(key_decoder_state& state, bool bel_ends) {
    state.bel_ends_string = bel_ends;
    state.utf8_left = 0;
    return wait_for_more(state, key_phase::control_string);
}

// A C1 control, as a byte (`one_byte`), as a UTF-8 character or as ESC and
// a byte: the introducers begin their sequence or string; any other is one
// other key.
key_step begin_c1(key_decoder_state& state, unsigned char c1, bool one_byte) {
    if (c1 == csi_byte) return begin_sequence(state, one_byte);
    if (c1 == ss3_byte) return wait_for_more(state, key_phase::single_shift);
    if (opens_string(c1)) return begin_string(state, c1 == osc_byte);
    return completed(state, other);
}

// What a byte of 0x80 and up is in a multibyte charset other than UTF-8:
// the length of the character it begins (1: a character by itself), or 0
// for an 8-bit control (EUC's C1 controls, SS2 and SS3 apart). `second`,
// the byte after it, tells GB18030's four-byte form from its two-byte one.
std::uint8_t character_length(key_charset charset, unsigned char lead, unsigned char second) {
    bool two_byte_lead = lead >= 0x81 && lead <= 0xFE;
    bool euc_lead = lead >= 0xA1 && lead <= 0xFE;
    switch (charset) {
        case key_charset::shift_jis:
            return (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC) ? 2 : 1;
        case key_charset::gb18030:
            if (!two_byte_lead) return 1;
            return second >= '0' && second <= '9' ? 4 : 2;
        case key_charset::euc_jp:
            if (lead == 0x8E) return 2;
            if (lead == 0x8F) return 3;
            if (is_c1(lead)) return 0;
            return euc_lead ? 2 : 1;
        case key_charset::euc_tw:
            if (lead == 0x8E) return 4;
            if (is_c1(lead)) return 0;
            return euc_lead ? 2 : 1;
        case key_charset::double_byte:
        case key_charset::utf8:
        case key_charset::single_byte: break;
    }
    return two_byte_lead ? 2 : 1;
}

// A byte of 0x80 and up in a multibyte charset other than UTF-8: the lead
// of a character read whole, a character by itself (one other key), or an
// EUC charset's 8-bit control. Whether it leads does not depend on the
// byte after it, so 0x30 stands for any.
key_step begin_multibyte(key_decoder_state& state, unsigned char lead) {
    std::uint8_t length = character_length(state.charset, lead, '0');
    if (length == 0) return begin_c1(state, lead, true);
    if (length == 1) return completed(state, other);
    return begin_character(state, lead, key_phase::multibyte);
}

// A control or DEL in place of a character's next byte: the character is
// dropped (its lead is never a key), and the control is read as itself.
// The bytes held after the lead that are 0x80 and up may begin characters
// of their own (a plane byte and a character of EUC-TW) and are read again
// first; those below never act, as the byte after a lead never does.
key_step cut_character(key_decoder_state& state) {
    std::uint8_t kept_count = 0;
    for (std::uint8_t i = 0; i < state.held_count; ++i) {
        if (state.held[i] >= 0x80) state.held[kept_count++] = state.held[i];
    }
    state.held_count = kept_count;
    give_up_lead(state);
    return {false, std::nullopt};
}

// Whether `byte`, in place of a character's next byte, ends it early: a
// control or DEL; in EUC also an 8-bit control, which no EUC character
// holds after its lead (its bytes are 0xA1 to 0xFE), so that the rest of
// an 8-bit CSI or string after a stray lead byte never acts.
bool cuts_character(key_charset charset, unsigned char byte) {
    if (byte < 0x20 || byte == 0x7F) return true;
    bool euc = charset == key_charset::euc_jp || charset == key_charset::euc_tw;
    return euc && is_c1(byte);
}

// Every byte after a lead up to the character's length is taken, whatever
// it is and however late it comes: only a control or DEL (in EUC, an 8-bit
// control too) ends it early.
key_step in_multibyte(key_decoder_state& state, unsigned char byte) {
    if (cuts_character(state.charset, byte)) return cut_character(state);
    unsigned char second = state.held_count > 0 ? state.held[0] : byte;
    if (state.held_count + 2 < character_length(state.charset, state.lead, second))
        return hold(state, byte, key_phase::multibyte);
    state.held_count = 0;
    return completed(state, other);  // a character, never a letter
}

key_step begin_key(key_decoder_state& state, unsigned char byte) {
    if (byte == escape_byte) return wait_for_more(state, key_phase::escape);
    if (byte == 0x00) return completed(state, other);
    if (byte < 0x80) return completed(state, {key_kind::character, byte});
    switch (state.charset) {
        case key_charset::utf8:
            if (utf8_continuations_after(byte) > 0) return begin_character(state, byte, key_phase::utf8);
            // An 8-bit control, a stray continuation byte, or one never used in UTF-8.
            return begin_c1(state, byte, true);
        case key_charset::single_byte:
            if (is_c1(byte)) return begin_c1(state, byte, true);
            return completed(state, other);  // a character of the charset
        case key_charset::shift_jis:
        case key_charset::double_byte:
        case key_charset::gb18030:
        case key_charset::euc_jp:
        case key_charset::euc_tw: break;
    }
    return begin_multibyte(state, byte);
}

// The 7-bit forms of the introducers: ESC and the byte 0x40 above the C1.
bool is_introducer_after_escape(unsigned char byte) {
    return byte == '[' || byte == 'O' || byte == ']' || byte == 'P' || byte == '_' || byte == '^' ||
           byte == 'X';
}

key_step after_escape(key_decoder_state& state, unsigned char byte) {
    if (is_introducer_after_escape(byte))
        return begin_c1(state, static_cast<unsigned char>(byte + 0x40), false);
    // ESC pressed twice; or ESC before a byte of 0x80 and up (an 8-bit
    // introducer, a UTF-8 character): the ESC stands alone.
    if (byte == escape_byte || byte >= 0x80) return ended_before(state);
    return completed(state, other);  // Alt and a key
}

// The CSI's parameters, while they are digits alone, as one number: what
// tells the paste's start mark from a function key.
void note_parameter(key_decoder_state& state, unsigned char byte) {
    if (!state.csi_digits_only) return;
    if (byte < '0' || byte > '9') {
        state.csi_digits_only = false;
        return;
    }
    state.csi_number = static_cast<std::uint16_t>(state.csi_number * 10 + (byte - '0'));
    if (state.csi_number > largest_csi_number) state.csi_digits_only = false;
}

key_step sequence_final(key_decoder_state& state, unsigned char byte) {
    // CSI M with no parameters: an old-style mouse report, three
    // characters of button and position still to come.
    if (state.phase == key_phase::sequence_start && byte == 'M') {
        state.mouse_left = mouse_report_characters;
        state.utf8_left = 0;
        return wait_for_more(state, key_phase::mouse_report);
    }
    // While keys are dropped after a paste, a start mark is one more
    // dropped key: a paste opened there might never be closed.
    if (byte == '~' && state.csi_digits_only && state.csi_number == paste_start_parameter &&
        !state.dropping_keys) {
        state.paste_matched = 0;
        state.utf8_left = 0;
        return wait_for_more(state, key_phase::paste);
    }
    return completed(state, other);
}

// CSI (or SS3) parameters intermediates final, the final byte being 0x40
// to 0x7E. Any other byte ends it too and is dropped with it, except those
// that begin a key and the controls that are ignored.
key_step in_sequence(key_decoder_state& state, unsigned char byte) {
    if (is_ignored_in_sequence(byte)) return wait_for_more(state, state.phase);
    if (is_parameter_or_intermediate(byte)) {
        note_parameter(state, byte);
        return wait_for_more(state, key_phase::sequence);
    }
    if (is_final(byte)) return sequence_final(state, byte);
    if (begins_a_key(state, byte)) return ended_before(state);
    return completed(state, other);
}

key_step in_single_shift(key_decoder_state& state, unsigned char byte) {
    if (begins_a_key(state, byte)) return ended_before(state);
    if (is_ignored_in_sequence(byte)) return wait_for_more(state, key_phase::single_shift);
    if (is_parameter_or_intermediate(byte)) {
        state.csi_digits_only = false;  // never a paste mark
        return wait_for_more(state, key_phase::sequence);
    }
    return completed(state, other);
}

key_step in_utf8(key_decoder_state& state, unsigned char byte) {
    if (!continues_utf8(state.lead, state.held_count, byte)) return give_up_lead(state);
    if (state.lead == 0xC2 && is_c1(byte)) return begin_c1(state, byte, false);
    if (state.held_count + 1 < utf8_continuations_after(state.lead))
        return hold(state, byte, key_phase::utf8);
    state.held_count = 0;
    return completed(state, other);  // a character, never a letter
}

// One of a mouse report's characters is complete; after the third the
// report is one other key.
key_step mouse_character_done(key_decoder_state& state) {
    if (--state.mouse_left > 0) return wait_for_more(state, key_phase::mouse_report);
    return completed(state, other);
}

// One byte of a mouse report's three characters: a UTF-8 character, or a
// byte that cannot begin one, or a lead byte cut short, each counts as one;
// after an 8-bit CSI, each byte. Only ESC, which no report holds, ends a
// report early.
key_step in_mouse_report(key_decoder_state& state, unsigned char byte) {
    if (state.csi_one_byte) {
        if (byte == escape_byte) return ended_before(state);
        return mouse_character_done(state);
    }
    if (state.utf8_left > 0) {
        if (is_utf8_continuation(byte)) {
            if (--state.utf8_left > 0) return wait_for_more(state, key_phase::mouse_report);
            return mouse_character_done(state);
        }
        state.utf8_left = 0;  // the lead byte was a character by itself
        if (--state.mouse_left == 0) return ended_before(state);
    }
    if (byte == escape_byte) return ended_before(state);
    state.utf8_left = utf8_continuations_after(byte);
    if (state.utf8_left > 0) return wait_for_more(state, key_phase::mouse_report);
    return mouse_character_done(state);
}

// Whether the charset has 8-bit controls. Shift_JIS, GBK, Big5 and GB18030
// have none: 0x80 to 0x9F are lead and second bytes there (83 9C is a
// katakana, C2 9C a GBK character), and a string or paste ends only at its
// 7-bit end.
bool has_8_bit_controls(key_charset charset) {
    return is_utf8_or_single_byte(charset) || charset == key_charset::euc_jp ||
           charset == key_charset::euc_tw;
}

// Text inside a string or a paste, read as UTF-8 so that a C1 byte inside
// a character (Ŝ is C5 9C) is text: the C1 control that `byte` completes,
// raw outside a character or as C2 and the control; 0 for any other byte,
// and for every byte in a charset without 8-bit controls. Only whether a
// character is under way is kept.
unsigned char c1_in_text(key_decoder_state& state, unsigned char byte) {
    if (!has_8_bit_controls(state.charset)) return 0;
    if (state.utf8_left > 0 && is_utf8_continuation(byte)) {
        --state.utf8_left;
        return state.utf8_c2_lead && is_c1(byte) ? byte : 0;
    }
    // A character cut short ends here; the byte is read afresh.
    state.utf8_left = utf8_continuations_after(byte);
    state.utf8_c2_lead = byte == 0xC2;
    return is_c1(byte) ? byte : 0;
}

// Inside a control string nothing acts: what a terminal sends in one never
// becomes a key. It ends only at ST, BEL for an OSC, CAN or SUB, or ESC
// (ST or the next key); any other C1 control, an introducer too, is part
// of the string.
key_step in_control_string(key_decoder_state& state, unsigned char byte) {
    if (c1_in_text(state, byte) == st_byte) return dropped(state);
    if (byte == escape_byte) return wait_for_more(state, key_phase::string_escape);
    if (byte == cancel_byte || byte == substitute_byte) return dropped(state);
    if (byte == bell_byte && state.bel_ends_string) return dropped(state);
    return wait_for_more(state, key_phase::control_string);
}

// ESC inside a string ended it: ESC \ is the terminator; with any other
// byte the ESC begins the next key.
key_step in_string_escape(key_decoder_state& state, unsigned char byte) {
    if (byte == '\\') return dropped(state);
    return after_escape(state, byte);
}

// Everything up to the end mark is dropped; only the count of its bytes
// matched so far is kept, and whether a UTF-8 character is under way. After
// the end mark keys are dropped until a quiet gap: a paste may hold an end
// mark of its own, and what follows it is still the paste. Start marks are
// not counted: one left open would drop keys for ever.
key_step in_paste(key_decoder_state& state, unsigned char byte) {
    if (state.paste_matched > 0 && static_cast<unsigned char>(paste_end_mark[state.paste_matched]) == byte) {
        if (++state.paste_matched < paste_end_length) return wait_for_more(state, key_phase::paste);
        state.dropping_keys = true;
        return dropped(state);
    }
    bool csi = c1_in_text(state, byte) == csi_byte;
    state.paste_matched = byte == escape_byte ? 1 : csi ? paste_csi_matched : 0;
    return wait_for_more(state, key_phase::paste);
}

key_step decode_byte(key_decoder_state& state, unsigned char byte) {
    switch (state.phase) {
        case key_phase::ground: return begin_key(state, byte);
        case key_phase::after_lone_escape:
            // The rest of a sequence, or a reply, that came too slowly: still read whole.
            if (is_introducer_after_escape(byte)) return after_escape(state, byte);
            return begin_key(state, byte);
        case key_phase::escape: return after_escape(state, byte);
        case key_phase::sequence_start:
            // The Linux console sends F1 to F5 as ESC [ [ A to ESC [ [ E.
            if (byte == '[') {
                state.csi_digits_only = false;
                return wait_for_more(state, key_phase::sequence);
            }
            return in_sequence(state, byte);
        case key_phase::sequence: return in_sequence(state, byte);
        case key_phase::single_shift: return in_single_shift(state, byte);
        case key_phase::mouse_report: return in_mouse_report(state, byte);
        case key_phase::control_string: return in_control_string(state, byte);
        case key_phase::string_escape: return in_string_escape(state, byte);
        case key_phase::paste: return in_paste(state, byte);
        case key_phase::utf8: return in_utf8(state, byte);
        case key_phase::multibyte: return in_multibyte(state, byte);
    }
    return completed(state, other);
}

// The first byte given back, read again; taken out of them once used.
key_step read_given_back_byte(key_decoder_state& state) {
    unsigned char byte = state.given_back[0];
    key_step step = decode_byte(state, byte);
    if (step.byte_used) {
        --state.given_back_count;
        std::memmove(state.given_back, state.given_back + 1, state.given_back_count);
    }
    return step;
}

// While keys are dropped, a key that completes is none.
std::optional<key> kept(const key_decoder_state& state, const std::optional<key>& value) {
    if (state.dropping_keys) return std::nullopt;
    return value;
}

bool between_keys(const key_decoder_state& state) {
    return state.phase == key_phase::ground || state.phase == key_phase::after_lone_escape;
}

}  // namespace

std::optional<key> read_given_back_bytes(key_decoder_state& state) {
    while (state.given_back_count > 0) {
        if (std::optional<key> value = kept(state, read_given_back_byte(state).value)) return value;
    }
    return std::nullopt;
}

key_step feed_key_byte(key_decoder_state& state, unsigned char byte) {
    for (;;) {
        if (std::optional<key> value = read_given_back_bytes(state)) return {false, value};
        key_step step = decode_byte(state, byte);
        // A byte left unused while keys are dropped, or by a character
        // dropped whole, begins the next key at once (after any bytes given
        // back).
        if (step.byte_used || (step.value && !state.dropping_keys))
            return {step.byte_used, kept(state, step.value)};
    }
}

key_wait key_wait_for(const key_decoder_state& state) {
    if (state.dropping_keys) return key_wait::for_quiet_gap;
    switch (state.phase) {
        case key_phase::ground:
        case key_phase::after_lone_escape: return key_wait::for_next_key;
        case key_phase::escape:
        case key_phase::string_escape:
        case key_phase::utf8: return key_wait::short_while;
        case key_phase::multibyte:
        case key_phase::sequence_start:
        case key_phase::sequence:
        case key_phase::single_shift:
        case key_phase::mouse_report:
        case key_phase::control_string:
        case key_phase::paste: return key_wait::for_rest_of_key;
    }
    return key_wait::for_next_key;
}

std::optional<key> key_pause(key_decoder_state& state) {
    if (state.dropping_keys) {
        state.dropping_keys = false;
        return std::nullopt;
    }
    if (state.phase == key_phase::escape || state.phase == key_phase::string_escape) {
        state.phase = key_phase::after_lone_escape;
        return other;
    }
    if (state.phase == key_phase::utf8) {
        give_up_lead(state);
        return other;
    }
    return std::nullopt;
}

std::optional<key> key_input_end(key_decoder_state& state) {
    for (;;) {
        if (std::optional<key> value = read_given_back_bytes(state)) return value;
        if (between_keys(state)) {
            state.phase = key_phase::ground;
            state.dropping_keys = false;
            return std::nullopt;
        }
        bool dropping = state.dropping_keys;
        if (state.phase == key_phase::multibyte) {
            cut_character(state);
            continue;
        }
        if (state.phase == key_phase::utf8) {
            give_up_lead(state);
        } else {
            state.phase = key_phase::ground;
        }
        if (!dropping) return other;
    }
}

key read_key(key_reader& reader, const key_source& source) {
    for (;;) {
        if (std::optional<key> value = read_given_back_bytes(reader.decoder)) return *value;
        while (reader.next < reader.end) {
            auto byte = static_cast<unsigned char>(reader.buffer[reader.next]);
            key_step step = feed_key_byte(reader.decoder, byte);
            if (step.byte_used) ++reader.next;
            if (step.value) return *step.value;
        }
        if (reader.ended) {
            if (std::optional<key> unfinished = key_input_end(reader.decoder)) return *unfinished;
            return {key_kind::end_of_input, 0};
        }
        key_wait wait = key_wait_for(reader.decoder);
        int timeout_ms = wait == key_wait::short_while     ? key_reader::short_wait_ms
                         : wait == key_wait::for_quiet_gap ? key_reader::paste_gap_ms
                                                           : -1;
        if (!source.wait(timeout_ms)) {
            if (std::optional<key> paused = key_pause(reader.decoder)) return *paused;
            continue;
        }
        long count = source.read(reader.buffer, key_reader::buffer_size);
        if (count > 0) {
            reader.next = 0;
            reader.end = std::min(static_cast<std::size_t>(count), key_reader::buffer_size);
        } else if (count == 0) {
            reader.ended = true;
        }
    }
}
