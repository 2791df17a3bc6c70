// Key decoding, a byte at a time: plain bytes, UTF-8 characters, ESC
// sequences read through their final byte; and the loop that reads keys.
#include "review/key_decoder.h"

#include <algorithm>

namespace {

constexpr unsigned char escape_byte = 0x1B;
constexpr unsigned char csi_byte = 0x9B;  // 8-bit CSI, also U+009B in UTF-8
constexpr unsigned char ss3_byte = 0x8F;  // 8-bit SS3, also U+008F in UTF-8

constexpr key other{key_kind::other, 0};

bool is_parameter_or_intermediate(unsigned char byte) { return byte >= 0x20 && byte <= 0x3F; }
bool is_final(unsigned char byte) { return byte >= 0x40 && byte <= 0x7E; }
bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }
// ESC and the 8-bit introducers begin a new key wherever they come (but
// inside a UTF-8 character, where 0x9B and 0x8F are continuation bytes).
bool begins_a_key(unsigned char byte) { return byte == escape_byte || byte == csi_byte || byte == ss3_byte; }

key_step wait_for_more(key_decoder_state& state, key_phase phase) {
    state.phase = phase;
    return {true, std::nullopt};
}

key_step completed(key_decoder_state& state, key value) {
    state.phase = key_phase::ground;
    return {true, value};
}

// The byte ends the key before it, unused: it begins the next one.
key_step ended_before(key_decoder_state& state) {
    state.phase = key_phase::ground;
    return {false, other};
}

key_step begin_utf8(key_decoder_state& state, unsigned char lead, std::uint8_t continuations) {
    state.utf8_left = continuations;
    state.utf8_c2_lead = lead == 0xC2;
    return wait_for_more(state, key_phase::utf8);
}

key_step begin_key(key_decoder_state& state, unsigned char byte) {
    if (byte == escape_byte) return wait_for_more(state, key_phase::escape);
    if (byte == csi_byte) return wait_for_more(state, key_phase::sequence_start);
    if (byte == ss3_byte) return wait_for_more(state, key_phase::single_shift);
    if (byte == 0x00) return completed(state, other);
    if (byte < 0x80) return completed(state, {key_kind::character, byte});
    if (byte >= 0xC2 && byte <= 0xDF) return begin_utf8(state, byte, 1);
    if (byte >= 0xE0 && byte <= 0xEF) return begin_utf8(state, byte, 2);
    if (byte >= 0xF0 && byte <= 0xF4) return begin_utf8(state, byte, 3);
    return completed(state, other);  // a stray continuation byte, or one never used in UTF-8
}

key_step after_escape(key_decoder_state& state, unsigned char byte) {
    if (byte == '[') return wait_for_more(state, key_phase::sequence_start);
    if (byte == 'O') return wait_for_more(state, key_phase::single_shift);
    // ESC pressed twice; or ESC before a byte of 0x80 and up (an 8-bit
    // introducer, a UTF-8 character): the ESC stands alone.
    if (byte == escape_byte || byte >= 0x80) return ended_before(state);
    return completed(state, other);  // Alt and a key
}

// CSI parameters intermediates final, the final byte being 0x40 to 0x7E.
// Any other byte ends it too and is dropped with it, except those that
// begin a key.
key_step in_sequence(key_decoder_state& state, unsigned char byte) {
    if (is_parameter_or_intermediate(byte)) return wait_for_more(state, key_phase::sequence);
    if (begins_a_key(byte)) return ended_before(state);
    return completed(state, other);
}

key_step in_utf8(key_decoder_state& state, unsigned char byte) {
    if (!is_continuation(byte)) return ended_before(state);  // a cut character
    if (state.utf8_c2_lead && byte == csi_byte) return wait_for_more(state, key_phase::sequence_start);
    if (state.utf8_c2_lead && byte == ss3_byte) return wait_for_more(state, key_phase::single_shift);
    if (--state.utf8_left > 0) return wait_for_more(state, key_phase::utf8);
    return completed(state, other);  // a character, never a letter
}

}  // namespace

key_step feed_key_byte(key_decoder_state& state, unsigned char byte) {
    switch (state.phase) {
        case key_phase::ground:
            return begin_key(state, byte);
        case key_phase::after_lone_escape:
            // The rest of a sequence that came too slowly: still read whole.
            if (byte == '[') return wait_for_more(state, key_phase::sequence_start);
            if (byte == 'O') return wait_for_more(state, key_phase::single_shift);
            return begin_key(state, byte);
        case key_phase::escape:
            return after_escape(state, byte);
        case key_phase::sequence_start:
            // The Linux console sends F1 to F5 as ESC [ [ A to ESC [ [ E.
            if (byte == '[') return wait_for_more(state, key_phase::sequence);
            return in_sequence(state, byte);
        case key_phase::sequence:
            if (is_final(byte)) return completed(state, other);
            return in_sequence(state, byte);
        case key_phase::single_shift:
            if (begins_a_key(byte)) return ended_before(state);
            return completed(state, other);
        case key_phase::utf8:
            return in_utf8(state, byte);
    }
    return completed(state, other);
}

key_wait key_wait_for(const key_decoder_state& state) {
    switch (state.phase) {
        case key_phase::ground:
        case key_phase::after_lone_escape:
            return key_wait::for_next_key;
        case key_phase::escape:
        case key_phase::utf8:
            return key_wait::short_while;
        case key_phase::sequence_start:
        case key_phase::sequence:
        case key_phase::single_shift:
            return key_wait::for_rest_of_key;
    }
    return key_wait::for_next_key;
}

std::optional<key> key_pause(key_decoder_state& state) {
    if (state.phase == key_phase::escape) {
        state.phase = key_phase::after_lone_escape;
        return other;
    }
    if (state.phase == key_phase::utf8) {
        state.phase = key_phase::ground;
        return other;
    }
    return std::nullopt;
}

std::optional<key> key_input_end(key_decoder_state& state) {
    bool unfinished = key_wait_for(state) != key_wait::for_next_key;
    state.phase = key_phase::ground;
    if (unfinished) return other;
    return std::nullopt;
}

key read_key(key_reader& reader, const key_source& source) {
    for (;;) {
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
        bool short_wait = key_wait_for(reader.decoder) == key_wait::short_while;
        if (!source.wait(short_wait ? key_reader::short_wait_ms : -1)) {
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
