// Key bytes of any kind through the decoder and the key-reading loop, in
// pieces with pauses between them; keys made from the fuzzer's bytes, split
// anywhere, come out whole; names of any kind through the name parser and
// the display routine.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "../support/key_script.h"
#include "core/derived_names.h"
#include "core/display_text.h"
#include "core/key_decoder.h"
#include "core/short_names.h"
#include "fuzz_check.h"

namespace {

char shown(const key& k) { return k.kind == key_kind::character ? static_cast<char>(k.code) : '#'; }

bool between_keys(const key_decoder_state& state) {
    return state.phase == key_phase::ground || state.phase == key_phase::after_lone_escape;
}

// The bytes that, right after ESC (even a lone one that timed out), open a
// CSI, an SS3 or a control string.
bool opens_after_escape(unsigned char byte) {
    return byte == '[' || byte == 'O' || byte == ']' || byte == 'P' || byte == '_' || byte == '^' ||
           byte == 'X';
}

// The 8-bit introducers, which begin a key wherever they stand outside a
// UTF-8 character.
bool is_introducer(unsigned char byte) {
    return byte == 0x9B || byte == 0x8F || byte == 0x90 || byte == 0x98 || byte == 0x9D || byte == 0x9E ||
           byte == 0x9F;
}

// Bytes of any kind through the decoder, a byte at a time, in UTF-8, in a
// single-byte charset and in each other multibyte one: a letter comes only
// from a byte that begins a key, never from inside a sequence or a
// character; no more than three bytes are held.
void check_keys(std::string_view bytes, key_charset charset) {
    key_decoder_state state;
    state.charset = charset;
    std::size_t keys = 0;
    int refeeds = 0;
    for (std::size_t i = 0; i < bytes.size();) {
        auto byte = static_cast<unsigned char>(bytes[i]);
        key_decoder_state before = state;
        key_step step = feed_key_byte(state, byte);
        FUZZ_CHECK(state.held_count + state.given_back_count <= 3);
        // Inside a character of another multibyte charset, any byte but a
        // control or DEL (in EUC, an 8-bit control too) is taken into it,
        // whatever it is.
        bool euc = charset == key_charset::euc_jp || charset == key_charset::euc_tw;
        bool cuts = byte < 0x20 || byte == 0x7F || (euc && byte >= 0x80 && byte <= 0x9F);
        if (before.phase == key_phase::multibyte && !cuts) {
            FUZZ_CHECK(step.byte_used && (!step.value || step.value->kind == key_kind::other));
        }
        if (charset == key_charset::single_byte) FUZZ_CHECK(state.held_count + state.given_back_count == 0);
        if (!step.byte_used) {
            FUZZ_CHECK(step.value && step.value->kind == key_kind::other);
            // Fed again once for the key it ended, once for each byte given back.
            FUZZ_CHECK(refeeds < 3 && between_keys(state));
        }
        refeeds = step.byte_used ? 0 : refeeds + 1;
        if (step.byte_used) ++i;
        if (!step.value) continue;
        ++keys;
        FUZZ_CHECK(step.value->kind != key_kind::end_of_input);
        if (step.value->kind == key_kind::character) {
            FUZZ_CHECK(step.byte_used && step.value->code == byte && byte != 0 && byte < 0x80 &&
                       byte != 0x1B);
            // Or a control that cut a character short, read as itself.
            bool cut_by_control = before.phase == key_phase::multibyte && (byte < 0x20 || byte == 0x7F);
            FUZZ_CHECK(between_keys(before) || cut_by_control);
            if (before.phase == key_phase::after_lone_escape) FUZZ_CHECK(!opens_after_escape(byte));
            FUZZ_CHECK(between_keys(state));
        }
    }
    while (std::optional<key> last = key_input_end(state)) {
        FUZZ_CHECK(last->kind == key_kind::other);
        ++keys;
    }
    FUZZ_CHECK(key_wait_for(state) == key_wait::for_next_key);
    FUZZ_CHECK(state.given_back_count == 0);
    FUZZ_CHECK(keys <= bytes.size());
}

// Reads the fuzzer's bytes one at a time; zeros once they run out.
struct byte_taker {
    std::string_view data;
    std::size_t at = 0;
    bool more() const { return at < data.size(); }
    unsigned char take() { return at < data.size() ? static_cast<unsigned char>(data[at++]) : 0; }
};

const long long gaps_ms[] = {0, 1, 99, 100, 150, 600, 999, 1000, 1100, 1500, 3600000};
// Eight of them, for a piece's header: around the paste's quiet gap and the short while.
const long long piece_gaps_ms[] = {0, 99, 100, 150, 999, 1000, 1100, 3600000};

// The key reader, the whole loop, over the fuzzer's bytes cut into pieces
// with pauses between them: each piece is a header (its length, the pause
// before it) and its bytes. Against a plain model of the loop: feed every
// byte; after a pause of a paste's quiet gap while keys are dropped, that
// pause; then after a further pause of a second or more in a lone ESC or a
// cut UTF-8 character, the pause, and the keys of the bytes given back.
void check_reader(std::string_view data) {
    byte_taker in{data};
    std::vector<key_piece> script;
    while (in.more()) {
        unsigned char header = in.take();
        std::size_t length = header & 0x1F;
        if (length == 0x1F) length = 5000;  // past the reader's buffer
        key_piece piece{piece_gaps_ms[header >> 5], {}};
        for (std::size_t i = 0; i < length && in.more(); ++i) piece.bytes += static_cast<char>(in.take());
        if (length == 5000) piece.bytes.resize(5000, piece.bytes.empty() ? ';' : piece.bytes.back());
        script.push_back(piece);
    }

    key_decoder_state state;
    std::string expected;
    std::size_t total = 0;
    auto pause = [&](long long gap) {
        if (gap >= key_reader::paste_gap_ms && key_wait_for(state) == key_wait::for_quiet_gap) {
            FUZZ_CHECK(!key_pause(state));
            gap -= key_reader::paste_gap_ms;
        }
        if (gap >= key_reader::short_wait_ms && key_wait_for(state) == key_wait::short_while) {
            std::optional<key> paused = key_pause(state);
            FUZZ_CHECK(paused && paused->kind == key_kind::other);
            expected += shown(*paused);
            while (std::optional<key> given_back = read_given_back_bytes(state))
                expected += shown(*given_back);
        }
    };
    long long gap = 0;  // pieces without bytes only lengthen the pause
    for (const key_piece& piece : script) {
        gap += piece.gap_ms;
        if (piece.bytes.empty()) continue;
        pause(gap);
        gap = 0;
        total += piece.bytes.size();
        for (std::size_t i = 0; i < piece.bytes.size();) {
            key_step step = feed_key_byte(state, static_cast<unsigned char>(piece.bytes[i]));
            if (step.byte_used) ++i;
            if (step.value) expected += shown(*step.value);
        }
    }
    pause(gap);
    while (std::optional<key> last = key_input_end(state)) expected += shown(*last);

    scripted_key_source source(script);
    key_reader reader;
    source.on_read = [&] { FUZZ_CHECK(reader.pending() == 0); };
    std::string keys;
    for (;;) {
        key k = read_key(reader, source);
        FUZZ_CHECK(reader.pending() <= key_reader::buffer_size);
        if (k.kind == key_kind::end_of_input) break;
        keys += shown(k);
        FUZZ_CHECK(keys.size() <= total + 1);
    }
    FUZZ_CHECK(keys == expected);
    FUZZ_CHECK(source.all_read());
    // No spinning: a wait and a read per piece and per buffer of bytes, and
    // a wait per pause.
    long bound = 2 * static_cast<long>(script.size() + total / key_reader::buffer_size + keys.size()) + 4;
    FUZZ_CHECK(source.waits + source.reads <= bound);
    long reads = source.reads;
    for (int i = 0; i < 3; ++i) FUZZ_CHECK(read_key(reader, source).kind == key_kind::end_of_input);
    FUZZ_CHECK(source.reads == reads);
}

// The property: keys made from the fuzzer's bytes (letters, CSI and SS3
// sequences in their 7-bit, 8-bit and UTF-8 forms, Alt keys, lone ESCs,
// UTF-8 characters whole and cut, NULs, stray bytes) and what a terminal
// sends by itself (control strings, old-style mouse reports, pastes), sent
// in pieces with any pauses a slow link may put between them, come out as
// exactly those keys: no byte of a sequence, a string, a report or a paste
// is ever a letter, however slowly it comes. Only a lone ESC (also one
// inside a string) and a cut character are told apart by a pause (a second).
void check_split_keys(std::string_view data) {
    byte_taker in{data};
    std::vector<key_piece> script;
    std::string expected;
    long long gap = 0;         // the pause before the next byte
    bool needs_pause = false;  // the last key is a lone ESC or a cut character
    bool needs_gap = false;    // a paste has just ended: keys are dropped until a quiet gap
    bool after_lone_escape = false;
    auto send = [&](unsigned char byte) {
        if (script.empty() || gap > 0) script.push_back({gap, {}});
        script.back().bytes += static_cast<char>(byte);
        gap = 0;
    };
    auto any_gap = [&] { return gaps_ms[in.take() % std::size(gaps_ms)]; };
    auto short_gap = [&] { return std::min<long long>(any_gap(), key_reader::short_wait_ms - 1); };
    auto continuation = [&] { return static_cast<unsigned char>(0x80 | (in.take() & 0x3F)); };
    // A continuation byte in UTF-8's strict range for its place after `lead`.
    auto strict_continuation = [&](unsigned char lead, std::size_t position) {
        unsigned char low = 0x80, high = 0xBF;
        if (position == 1 && lead == 0xE0) low = 0xA0;
        if (position == 1 && lead == 0xED) high = 0x9F;
        if (position == 1 && lead == 0xF0) low = 0x90;
        if (position == 1 && lead == 0xF4) high = 0x8F;
        return static_cast<unsigned char>(low + in.take() % (high - low + 1));
    };
    // An introducer in its 7-bit form (ESC and `seven_bit`, a short while
    // apart), its 8-bit form (`c1`) or its UTF-8 form (C2 and `c1`).
    auto send_introducer = [&](unsigned char form, unsigned char seven_bit, unsigned char c1) {
        if (form == 0) {
            send(0x1B);
            gap = short_gap();
            send(seven_bit);
            return;
        }
        if (form == 2) {
            send(0xC2);
            gap = short_gap();
        }
        send(c1);
    };
    auto send_csi = [&](unsigned char form) { send_introducer(form, '[', 0x9B); };
    auto send_ss3 = [&](unsigned char form) { send_introducer(form, 'O', 0x8F); };
    // One whole UTF-8 character of two to four bytes, its lead not C2 (a C1
    // control) when `no_c1` holds; any pauses between its bytes.
    auto send_character = [&](bool no_c1, bool short_gaps) {
        unsigned char length = static_cast<unsigned char>(2 + in.take() % 3);
        unsigned char lead = length == 2   ? (no_c1 ? 0xC3 + in.take() % 0x1D : 0xC2 + in.take() % 0x1E)
                             : length == 3 ? 0xE0 + in.take() % 0x10
                                           : 0xF0 + in.take() % 0x05;
        send(lead);
        for (unsigned char i = 1; i < length; ++i) {
            gap = short_gaps ? short_gap() : any_gap();
            send(continuation());
        }
    };
    // OSC, DCS, APC, PM or SOS in its 7-bit, 8-bit or UTF-8 form; a body of
    // letters, controls, C1 controls but ST (introducers among them), whole
    // UTF-8 characters (C1-valued continuation bytes among them) and stray
    // bytes, with any pauses; and one of its
    // ends. Nothing of it is a key, but a lone ESC: after an ESC a second
    // apart from its introducer, and after an ESC of ST a second apart from
    // its backslash, which is then a key of its own.
    auto send_control_string = [&](unsigned char form) {
        const unsigned char openers[] = {']', 'P', '_', '^', 'X'};
        unsigned char opener = openers[in.take() % 5];
        bool osc = opener == ']';
        if (form == 0) {
            send(0x1B);
            gap = any_gap();
            if (gap >= key_reader::short_wait_ms) expected += '#';
            send(opener);
        } else {
            send_introducer(form, opener, static_cast<unsigned char>(opener + 0x40));
        }
        std::size_t count = in.take() % 32;
        if (in.take() % 8 == 0) count *= 300;
        for (std::size_t i = 0; i < count; ++i) {
            if (i % 512 == 0) gap = any_gap();
            unsigned char byte = in.take();
            if (byte >= 0x80 && byte <= 0xBF && in.take() % 2 == 0) {
                send_character(true, false);
                continue;
            }
            bool ends = byte == 0x1B || byte == 0x18 || byte == 0x1A || (osc && byte == 0x07) ||
                        byte == 0x9C || (byte >= 0xC2 && byte <= 0xF4);
            send(ends ? 'd' : byte);
        }
        gap = any_gap();
        switch (in.take() % 5) {
            case 0:
                send(0x1B);
                gap = any_gap();
                if (gap >= key_reader::short_wait_ms) expected += "#\\";
                send('\\');
                break;
            case 1: send(0x9C); break;
            case 2:
                send(0xC2);
                gap = any_gap();
                send(0x9C);
                break;
            case 3: send(osc ? 0x07 : 0x18); break;
            default: send(0x1A); break;
        }
    };
    while (in.more()) {
        gap = any_gap();
        if (needs_pause) gap = std::max<long long>(gap, key_reader::short_wait_ms);
        if (needs_gap) gap = std::max<long long>(gap, key_reader::paste_gap_ms);
        bool lone_escape_before = after_lone_escape;
        needs_pause = after_lone_escape = needs_gap = false;
        unsigned char kind = in.take() % 12;
        unsigned char form = in.take() % 3;
        switch (kind) {
            case 0: {  // a letter or other plain byte
                auto byte = static_cast<unsigned char>(1 + in.take() % 0x7F);
                if (byte == 0x1B) byte = 'D';
                if (lone_escape_before && opens_after_escape(byte)) byte = 'Q';
                send(byte);
                expected += static_cast<char>(byte);
                break;
            }
            case 1: {  // CSI parameters intermediates final
                send_csi(form);
                bool linux_console = in.take() % 4 == 0;
                if (linux_console) {
                    gap = any_gap();
                    send('[');
                }
                std::size_t count = in.take() % 16;
                if (in.take() % 8 == 0) count *= 700;
                bool digits_only = !linux_console;
                unsigned number = 0;
                for (std::size_t i = 0; i < count; ++i) {
                    if (i % 512 == 0) gap = any_gap();
                    // Now and then a C0 control or DEL, which the sequence ignores.
                    if (in.take() % 8 == 0) {
                        auto control = static_cast<unsigned char>(in.take() % 0x20);
                        if (control == 0x18 || control == 0x1A || control == 0x1B) control = 0x7F;
                        send(control);
                    }
                    auto byte = static_cast<unsigned char>(0x20 + in.take() % 0x20);
                    digits_only =
                        digits_only && byte >= '0' && byte <= '9' && number * 10 + (byte - '0') <= 999;
                    if (digits_only) number = number * 10 + (byte - '0');
                    send(byte);
                }
                auto final_byte = static_cast<unsigned char>(0x40 + in.take() % 0x3F);
                // CSI [ (the Linux console's), CSI M (a mouse report) and
                // CSI 200 ~ (a paste) are made below.
                if (!linux_console && count == 0 && (final_byte == '[' || final_byte == 'M'))
                    final_byte = 'D';
                if (final_byte == '~' && digits_only && number == 200) final_byte = 'D';
                gap = any_gap();
                send(final_byte);
                expected += '#';
                break;
            }
            case 2: {  // SS3 and the byte that names the key, or parameters first
                send_ss3(form);
                unsigned char byte = in.take();
                if (in.take() % 2 == 0) byte = static_cast<unsigned char>(0x20 + byte % 0x20);
                // ESC and an introducer begin a new key; a C0 control or
                // DEL is ignored there (CAN and SUB cancel).
                bool ignored = (byte < 0x20 && byte != 0x18 && byte != 0x1A) || byte == 0x7F;
                if (byte == 0x1B || is_introducer(byte) || ignored) byte = 'Q';
                gap = any_gap();
                send(byte);
                // Parameters (Shift-F2 as ESC O 2 Q): up to the final byte.
                if (byte >= 0x20 && byte <= 0x3F) {
                    for (std::size_t i = in.take() % 4; i > 0; --i) {
                        gap = any_gap();
                        send(static_cast<unsigned char>(0x20 + in.take() % 0x20));
                    }
                    gap = any_gap();
                    send(static_cast<unsigned char>(0x40 + in.take() % 0x3F));
                }
                expected += '#';
                break;
            }
            case 3: {  // Alt and a key
                auto byte = static_cast<unsigned char>(in.take() % 0x80);
                if (byte == 0x1B || opens_after_escape(byte)) byte = 'd';
                send(0x1B);
                gap = short_gap();
                send(byte);
                expected += '#';
                break;
            }
            case 4:  // a lone ESC: a second passes before anything more
                send(0x1B);
                expected += '#';
                needs_pause = after_lone_escape = true;
                break;
            case 5: {  // a whole UTF-8 character of two to four bytes
                std::size_t length = 2 + form;
                unsigned char lead = length == 2   ? 0xC3 + in.take() % 0x1D
                                     : length == 3 ? 0xE0 + in.take() % 0x10
                                                   : 0xF0 + in.take() % 0x05;
                send(lead);
                for (std::size_t i = 1; i < length; ++i) {
                    gap = short_gap();
                    send(strict_continuation(lead, i));
                }
                expected += '#';
                break;
            }
            case 6: {  // a character cut short: a second passes, or a new key begins
                // Its lead byte is one key, and each byte after it another
                // (A0 to BF: no C1 control), read again.
                unsigned char lead = form == 0   ? 0xC2
                                     : form == 1 ? 0xE0 + in.take() % 0x10
                                                 : 0xF0 + in.take() % 0x04;
                if (lead == 0xED) lead = 0xEC;
                send(lead);
                expected += '#';
                std::size_t sent = form == 0 ? 0 : in.take() % (form + 1);
                for (std::size_t i = 0; i < sent; ++i) {
                    gap = short_gap();
                    send(static_cast<unsigned char>(0xA0 + in.take() % 0x20));
                    expected += '#';
                }
                needs_pause = true;
                break;
            }
            case 7:  // NUL
                send(0x00);
                expected += '#';
                break;
            case 8: {  // a byte that is no key of its own making: stray, or never in UTF-8
                unsigned char byte = form == 0   ? continuation()
                                     : form == 1 ? 0xC0 + in.take() % 2
                                                 : 0xF5 + in.take() % 0x0B;
                if (is_introducer(byte)) byte = 0x80;
                send(byte);
                expected += '#';
                break;
            }
            case 9:  // a control string, letters inside
                send_control_string(form);
                break;
            case 10: {  // an old-style mouse report: CSI M and three characters
                send_csi(form);
                gap = any_gap();
                send('M');
                for (int i = 0; i < 3; ++i) {
                    gap = any_gap();
                    unsigned char byte = in.take();
                    if (form == 1) {  // after an 8-bit CSI, single bytes, any but ESC
                        send(byte == 0x1B ? 'D' : byte);
                        continue;
                    }
                    if (in.take() % 2 == 0) {
                        send_character(false, false);  // the UTF-8 form's
                        continue;
                    }
                    if (byte == 0x1B || (byte >= 0xC2 && byte <= 0xF4)) byte = 'D';
                    send(byte);  // the old form's, any byte but ESC
                }
                expected += '#';
                break;
            }
            case 11: {  // a paste: anything up to CSI 201 ~ in any form, with no time limit
                send_csi(form);
                for (unsigned char byte : std::string_view("200~")) {
                    gap = any_gap();
                    send(byte);
                }
                std::size_t count = in.take() % 32;
                if (in.take() % 8 == 0) count *= 300;
                for (std::size_t i = 0; i < count; ++i) {
                    if (i % 512 == 0) gap = any_gap();
                    unsigned char byte = in.take();
                    send(byte == '~' ? 'q' : byte);  // never the end mark
                }
                // An 8-bit CSI right after a lead byte would be a
                // continuation of it, not the end mark: a plain byte first.
                unsigned char end_form = in.take() % 3;
                if (end_form == 1) send('q');
                gap = any_gap();
                send_csi(end_form);
                for (unsigned char byte : std::string_view("201~")) {
                    gap = any_gap();
                    send(byte);
                }
                needs_gap = true;
                break;
            }
        }
    }
    if (in.at % 2 == 1) script.push_back({any_gap(), {}});  // a pause before the end, sometimes
    FUZZ_CHECK(read_all_keys(script) == expected);
}

// The property in another multibyte charset: letters, whole characters
// (a lead and the bytes its length takes, any of them but controls and DEL
// and, in EUC, 8-bit controls: letters too, with any pauses between),
// characters by themselves, and characters cut by a control after letters,
// then a cursor key, come out as exactly those keys: no byte taken into a
// character is ever a key, and no pause ends one.
void check_split_multibyte_keys(std::string_view data, const multibyte_charset& c) {
    byte_taker in{data};
    std::vector<key_piece> script;
    std::string expected;
    long long gap = 0;
    auto send = [&](unsigned char byte) {
        if (script.empty() || gap > 0) script.push_back({gap, {}});
        script.back().bytes += static_cast<char>(byte);
        gap = 0;
    };
    auto any_gap = [&] { return gaps_ms[in.take() % std::size(gaps_ms)]; };
    auto lead_byte = [&] {
        const lead_range& range = c.leads[in.take() % c.leads.size()];
        return static_cast<unsigned char>(range.first + in.take() % (range.last - range.first + 1));
    };
    bool euc = c.charset == key_charset::euc_jp || c.charset == key_charset::euc_tw;
    // Any byte a character may hold after its lead: not a control, not DEL,
    // in EUC not an 8-bit control.
    auto taken_byte = [&] {
        auto byte = static_cast<unsigned char>(0x20 + in.take() % 0xE0);
        bool cuts = byte == 0x7F || (euc && byte >= 0x80 && byte <= 0x9F);
        return cuts ? static_cast<unsigned char>('D') : byte;
    };
    while (in.more()) {
        gap = any_gap();
        switch (in.take() % 4) {
            case 0: {  // a letter or other printable byte
                auto byte = static_cast<unsigned char>(0x20 + in.take() % 0x5F);
                send(byte);
                expected += static_cast<char>(byte);
                break;
            }
            case 1: {  // a whole character: GB18030's four-byte form after a digit
                unsigned char lead = lead_byte();
                std::size_t length = character_length_in(c, lead);
                send(lead);
                if (c.charset == key_charset::gb18030 && in.take() % 2 == 0) {
                    gap = any_gap();
                    send(static_cast<unsigned char>('0' + in.take() % 10));
                    length = 3;
                }
                for (std::size_t i = 1; i < length; ++i) {
                    gap = any_gap();
                    unsigned char byte = taken_byte();
                    // A digit second would make GB18030's four-byte form.
                    bool digit = byte >= '0' && byte <= '9';
                    send(c.charset == key_charset::gb18030 && length == 2 && digit ? 'D' : byte);
                }
                expected += '#';
                break;
            }
            case 2: {  // a byte that is a character, or an EUC control that is one key, by itself
                auto byte = static_cast<unsigned char>(0x80 | in.take());
                // EUC's introducers begin sequences and strings.
                if (character_length_in(c, byte) > 1 ||
                    (euc && (byte == 0x9B || byte == 0x8F || byte == 0x90 || byte >= 0x98) && byte <= 0x9F))
                    byte = 0xFF;
                send(byte);
                expected += '#';
                break;
            }
            case 3: {  // a character cut by CR, after letters it took, then a left arrow
                unsigned char lead = lead_byte();
                std::size_t length = character_length_in(c, lead);
                send(lead);
                // Fewer letters than it takes (GB18030's two-byte form: none).
                for (std::size_t i = in.take() % (length - 1); i > 0; --i) {
                    gap = any_gap();
                    send(static_cast<unsigned char>('C' + in.take() % 2));
                }
                gap = any_gap();
                send('\r');
                send(0x1B);
                send('[');
                send('D');
                expected += "\r#";
                break;
            }
        }
    }
    if (in.at % 2 == 1) script.push_back({any_gap(), {}});
    FUZZ_CHECK(read_all_keys(script, 1 << 20, c.charset) == expected);
}

// The name parser against the C library's own "%lx", where both are defined.
void check_number(const std::string& name) {
    if (name.find('\0') != std::string::npos) return;
    std::size_t digits = 0;
    for (char c : name) digits += std::isxdigit(static_cast<unsigned char>(c)) != 0;
    if (digits > 15) return;  // past 64 bits the C library's result is not defined
    unsigned long expected = 0;
    bool read = std::sscanf(name.c_str(), "%lx", &expected) == 1;
    std::optional<std::uint32_t> number = read_hex_number(name);
    FUZZ_CHECK(number.has_value() == read);
    if (read) FUZZ_CHECK(*number == static_cast<std::uint32_t>(expected));
}

void check_name(const std::string& name) {
    hole_file_names names = derive_hole_file_names(name);
    FUZZ_CHECK(name.rfind(names.base, 0) == 0);
    FUZZ_CHECK(names.base.find('.') == std::string::npos);
    FUZZ_CHECK(names.act == names.base + ".ACT" && names.dummy == names.base + ".DL");
    check_number(name);
    for (text_charset charset : {text_charset::utf8, text_charset::ascii}) {
        std::string shown = display_text(name, charset);
        FUZZ_CHECK(character_count(shown) == name.size());
        FUZZ_CHECK(shown.find('\n') == std::string::npos && is_safe_to_print(shown));
    }
    if (has_extension(name, "HOL")) FUZZ_CHECK(is_short_name(name) && name[0] != '.');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    check_keys(bytes, key_charset::utf8);
    check_keys(bytes, key_charset::single_byte);
    for (const multibyte_charset& charset : multibyte_charsets) {
        check_keys(bytes, charset.charset);
        check_split_multibyte_keys(bytes, charset);
    }
    check_reader(bytes);
    check_split_keys(bytes);
    check_name(bytes);
    return 0;
}
