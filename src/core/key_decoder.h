// Turns the bytes a terminal sends into key presses. A cursor or function key
// arrives as an escape sequence; it is taken whole as one non-character key,
// so that none of its bytes can ever be read as a letter (a stray 'D' from
// a left-arrow would delete a file), however slowly its bytes arrive.
//
// A terminal also sends what no key made: replies in control strings (OSC,
// DCS, APC, PM, SOS), old-style mouse reports, and pasted text between the
// bracketed-paste marks. Those are read to their end and dropped whole. The
// states follow the DEC/ANSI parser for video terminals: CAN and SUB cancel
// a string, ESC inside one begins its terminator or a new sequence. After a
// paste's end mark every key is dropped until the input has been quiet for
// a moment: a paste that carries its own end mark acts no more than one
// without.
//
// Typed characters are read in the keyboard's charset, the locale's: in
// UTF-8, a character that cannot be finished gives up its lead byte alone
// and the bytes after it are read again, so that an 8-bit control after a
// byte that only looked like a lead still begins its sequence. In the
// other multibyte charsets (Shift_JIS, GBK, Big5, GB18030, EUC) a lead byte
// takes as many bytes after it as the charset's own structure gives,
// whatever they are and however late they come: none of them is ever a
// key. Only a control or DEL (in EUC, an 8-bit control too) in their place
// ends the character early: it is dropped and the control read as itself.
// Inside control strings, mouse reports and pastes the text is read as
// UTF-8 whatever the charset: a later end is the safe side. In the
// charsets without 8-bit controls no byte there is one: strings and pastes
// end at their 7-bit ends alone.
//
// The decoder takes one byte at a time and keeps a few bytes of state and,
// of the input itself, only the bytes after the lead of a character under
// way, up to three: time is linear in the input and memory fixed, whatever
// the input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

// How the keyboard's bytes make characters: chosen from the locale's codeset
// by the platform, so that the decoder needs no locale of its own.
enum class key_charset : std::uint8_t {
    utf8,         // UTF-8, its strict ranges; 0x80 to 0x9F alone are 8-bit controls
    single_byte,  // one byte a character (C, POSIX, Latin-1); 0x80 to 0x9F are 8-bit controls
    // The charsets below have no 8-bit controls but EUC's. Their lead bytes
    // begin characters of a fixed length; any other byte of 0x80 and up is
    // a character by itself.
    shift_jis,    // Shift_JIS, CP932: leads 0x81 to 0x9F and 0xE0 to 0xFC, two bytes
    double_byte,  // GBK, Big5, Big5-HKSCS, EUC-KR, UHC and any other: leads 0x81 to 0xFE, two bytes
    gb18030,      // leads 0x81 to 0xFE: two bytes, or four when the second is a digit (0x30 to 0x39)
    euc_jp,       // leads 0xA1 to 0xFE two bytes, SS2 (0x8E) two, SS3 (0x8F) three; other C1 controls
    euc_tw,       // leads 0xA1 to 0xFE two bytes, SS2 (0x8E) four; other C1 controls
};

enum class key_kind {
    character,  // a plain byte; `code` holds it
    other,      // a cursor, function or Alt key, a lone ESC, a character beyond ASCII, a NUL, a mouse report
    end_of_input,  // the keyboard is gone: end of file, hang-up, read error
};

struct key {
    key_kind kind;
    unsigned char code;
};

// Where the decoder is inside a key.
enum class key_phase : std::uint8_t {
    ground,             // between keys
    after_lone_escape,  // between keys, just after a lone ESC taken when its wait ran out
    escape,             // ESC came: a sequence, an Alt key or a lone ESC
    sequence_start,     // CSI came (ESC [, 0x9B or U+009B); the Linux console's ESC [ [ may follow
    sequence,           // inside CSI or SS3: parameter and intermediate bytes up to the final byte
    single_shift,       // SS3 came (ESC O, 0x8F or U+008F): a byte names the key, or parameters follow
    mouse_report,       // CSI M came: three characters of button and position follow
    control_string,     // inside OSC, DCS, APC, PM or SOS, up to its terminator
    string_escape,      // ESC inside a control string: ST, or the start of the next key
    paste,              // between ESC [200~ and ESC [201~
    utf8,               // inside a multi-byte UTF-8 character
    multibyte,          // inside a character of another multibyte charset: for the rest of it
};

struct key_decoder_state {
    key_charset charset = key_charset::utf8;
    key_phase phase = key_phase::ground;
    std::uint8_t utf8_left = 0;  // inside a string, a report or a paste: continuation bytes still to come
    bool utf8_c2_lead = false;   // there, the lead was 0xC2: the character is a C1 control (U+0080 to U+009F)
    bool bel_ends_string = false;  // the control string is an OSC, which BEL ends too
    std::uint8_t mouse_left = 0;   // characters of a mouse report still to come
    bool csi_digits_only = false;  // the CSI's parameters are digits alone so far, their value in csi_number
    std::uint16_t csi_number = 0;  // kept up to 999: enough to know ESC [200~
    // Bytes of the paste's end mark, ESC [201~, seen so far (a CSI of one
    // byte counts two).
    std::uint8_t paste_matched = 0;
    bool csi_one_byte = false;   // the CSI was the byte 0x9B: a mouse report's characters are single bytes
    bool dropping_keys = false;  // a paste has ended: every key is dropped until a quiet gap
    // The typed character under way: its lead byte, and the bytes after it.
    // A character given up gives its bytes back, to be read again before
    // any byte not fed yet (in UTF-8 all of them, elsewhere those of 0x80
    // and up); the two together never hold more than three.
    unsigned char lead = 0;
    std::uint8_t held_count = 0;
    std::uint8_t given_back_count = 0;
    unsigned char held[3] = {};
    unsigned char given_back[3] = {};
};

struct key_step {
    // False: the byte could not continue the key begun before it; that key
    // (or the first key the bytes it gave back make) is `value`, and the
    // byte must be fed again.
    bool byte_used;
    std::optional<key> value;  // the key this byte completed, if any
};

// Feeds the next byte of input. A control string or a paste ends with no key
// (nothing was pressed); a mouse report is one other key, as a CSI is. Bytes
// the decoder gave back are read first: a key they make comes back with the
// byte unused, to be fed again.
key_step feed_key_byte(key_decoder_state& state, unsigned char byte);

// Reads the bytes the decoder gave back, up to the first key they make:
// that key; nothing once none is left. The key reader calls it after a
// pause, when no byte follows to read them.
std::optional<key> read_given_back_bytes(key_decoder_state& state);

// How long the key reader may wait for the next byte before key_pause.
enum class key_wait {
    for_next_key,     // no key begun: for as long as it takes
    short_while,      // a lone ESC (also one inside a string) or part of a UTF-8 character: about a second
    for_rest_of_key,  // inside CSI, SS3, a mouse report, a string, a paste or a character of
                      // another multibyte charset: for as long as it takes
    for_quiet_gap,    // keys are dropped after a paste: until no byte has come for the gap
};
key_wait key_wait_for(const key_decoder_state& state);

// No byte came within the wait: after a paste, the quiet gap has come and
// keys act again (nothing yields; a key begun is still read whole). Else, in
// the short while: a lone ESC, or the lead byte of a cut UTF-8 character, is
// one other key (the bytes after the lead are given back); an ESC inside a
// string has ended it and stands alone. Yields nothing in any other phase:
// no pause ends a character of another multibyte charset.
std::optional<key> key_pause(key_decoder_state& state);

// Input has ended: an unfinished key is one other key, but a character of
// another multibyte charset, which is dropped (a lone lead byte is never a
// key). Call it until it yields nothing: the bytes a cut character gives
// back may make more keys.
std::optional<key> key_input_end(key_decoder_state& state);

// Where the key reader gets its bytes: the terminal, or a test's script.
struct key_source {
    // Waits up to `timeout_ms` (-1: for ever) for something to read; false
    // when the time ran out. True also when input has ended or failed.
    std::function<bool(int timeout_ms)> wait;
    // Reads up to `size` bytes into `buffer`: their count; 0 when input has
    // ended (end of file, hang-up, error); -1 when nothing was there after all.
    std::function<long(char* buffer, std::size_t size)> read;
};

// Bytes read but not decoded yet, and the decoder. Fixed in size.
struct key_reader {
    static constexpr std::size_t buffer_size = 4096;
    static constexpr int short_wait_ms = 1000;  // as ncurses waits after ESC by default
    // After a paste: longer than a terminal takes between the pieces of one
    // paste, shorter than a person takes to the next key.
    static constexpr int paste_gap_ms = 100;
    key_decoder_state decoder;
    char buffer[buffer_size];
    std::size_t next = 0;  // bytes buffer[next, end) are still to be fed
    std::size_t end = 0;
    bool ended = false;

    std::size_t pending() const { return end - next; }
};

// The next key from `source`. Each byte is fed once (again when it ends the
// key before it, or when bytes given back make keys first); reads are made
// only when no byte is pending. After end of input every call yields
// end_of_input at once.
key read_key(key_reader& reader, const key_source& source);
