// Bytes from the terminal become whole keys; no byte of a sequence leaks,
// however slowly the bytes come.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "core/key_decoder.h"
#include "support/key_script.h"

namespace {

char shown(const key& k) { return k.kind == key_kind::character ? static_cast<char>(k.code) : '#'; }

// Feeds `bytes` a byte at a time; the keys they make.
std::string feed_all(key_decoder_state& state, const std::string& bytes) {
    std::string keys;
    std::size_t i = 0;
    while (i < bytes.size()) {
        key_step step = feed_key_byte(state, static_cast<unsigned char>(bytes[i]));
        if (step.byte_used) {
            ++i;
        } else {
            EXPECT_TRUE(step.value.has_value()) << "a byte left unused must end a key";
            EXPECT_EQ(key_wait_for(state), key_wait::for_next_key);
        }
        if (step.value) keys += shown(*step.value);
    }
    return keys;
}

// The keys in `bytes`, fed a byte at a time, then, after a pause as long as
// a paste's quiet gap (no longer), those in `after_gap`; taken as all the
// input there is.
std::string decode_all(const std::string& bytes, const std::string& after_gap = "",
                       key_charset charset = key_charset::utf8) {
    key_decoder_state state;
    state.charset = charset;
    std::string keys = feed_all(state, bytes);
    if (!after_gap.empty()) {
        if (key_wait_for(state) == key_wait::for_quiet_gap) {
            EXPECT_FALSE(key_pause(state).has_value());
        }
        keys += feed_all(state, after_gap);
    }
    while (std::optional<key> last = key_input_end(state)) keys += shown(*last);
    EXPECT_EQ(key_wait_for(state), key_wait::for_next_key);
    return keys;
}

struct key_case {
    const char* name;
    std::string bytes;
    std::string keys;            // '#' stands for one non-character key
    std::string after_gap = "";  // sent after a paste's quiet gap
};

TEST(decode_key, sequences_are_one_key_each) {
    // clang-format off
    const key_case cases[] = {
        {"letters", "cDfQx", "cDfQx"},
        {"left arrow", "\x1b[D", "#"},
        {"left arrow, SS3 form", "\x1bOD", "#"},
        {"ctrl-left with parameters", "\x1b[1;5D", "#"},
        {"F5", "\x1b[15~", "#"},
        {"Linux console F4", "\x1b[[D", "#"},
        // Intermediate bytes (0x20 to 0x2F) before the final byte: a cursor
        // style (DECSCUSR) and a mode's report (DECRPM).
        {"an intermediate space", "\x1b[1 qd", "#d"},
        {"an intermediate dollar", "\x1b[?2004;2$yd", "#d"},
        {"Alt-d", "\x1b" "d", "#"},
        {"lone ESC", "\x1b", "#"},
        {"ESC twice, then an arrow", "\x1b\x1b[C", "##"},
        {"arrow then a letter", "\x1b[Dd", "#d"},
        {"sequence cut by a new ESC", "\x1b[2\x1b[F", "##"},
        {"UTF-8 character", "\xc3\xa4q", "#q"},
        {"NUL", std::string("\0c", 2), "#c"},
        {"stray continuation byte", "\x80" "c", "#c"},
        // The 8-bit introducers, and their UTF-8 forms, begin sequences too.
        {"8-bit CSI left arrow", "\x9b" "D", "#"},
        {"8-bit CSI ctrl-left", "\x9b" "1;5D", "#"},
        {"U+009B left arrow", "\xc2\x9b" "D", "#"},
        {"8-bit SS3", "\x8f" "F", "#"},
        {"U+008F", "\xc2\x8f" "Q", "#"},
        {"8-bit CSI then a letter", "\x9b" "Dc", "#c"},
        {"sequence cut by an 8-bit CSI", "\x1b[2\x9b" "D", "##"},
        {"sequence cut by U+009B", "\x1b[2\xc2\x9b" "D", "##"},
        {"SS3 cut by an 8-bit SS3", "\x1bO\x8f" "F", "##"},
        {"ESC before an 8-bit CSI", "\x1b\x9b" "D", "##"},
        {"ESC before U+009B", "\x1b\xc2\x9b" "D", "##"},
        {"ESC before a UTF-8 character", "\x1b\xc3\xa4" "c", "##c"},
        {"byte above 0x7F ends a sequence, dropped", "\x1b[1\xa0" "c", "#c"},
        // A C0 control or DEL inside CSI or SS3 is ignored; the sequence goes on.
        {"CR inside CSI parameters", "\x1b[1;\r5Dd", "#d"},
        {"BEL, NUL and DEL inside CSI", std::string("\x1b[\x07" "1\0;\x7f" "5Dd", 10), "#d"},
        {"LF inside 8-bit CSI", "\x9b" "1\n;5Dd", "#d"},
        {"CR right after SS3", "\x1bO\rDd", "#d"},
        {"TAB inside SS3 parameters", "\x1bO1;\t5Dd", "#d"},
        {"CAN cancels a sequence", "\x1b[1;\x18" "5d", "#5d"},
        // A cut character is its lead byte alone; the bytes after it are
        // read again (0x94 is a C1 control).
        {"cut UTF-8 character, then a letter", "\xe2\x94" "c", "##c"},
        {"cut UTF-8 character, then ESC", "\xe2\x94\x1b[D", "###"},
        {"other two-byte characters are not introducers", "\xc3\x9b" "D", "#D"},
    };
    // clang-format on
    for (const auto& c : cases) {
        EXPECT_EQ(decode_all(c.bytes), c.keys) << c.name;
    }
}

// What a terminal sends by itself, each with letters inside, then a real
// key: none of it is a key but a mouse report, which is one other key.
TEST(decode_key, what_the_terminal_sends_by_itself_is_dropped_whole) {
    // clang-format off
    const key_case cases[] = {
        {"OSC reply ended by ST", "\x1b]11;rgb:ffff/ffff/ffff\x1b\\d", "d"},
        {"OSC reply ended by BEL", "\x1b]11;rgb:1d1d/2020/2121\x07" "d", "d"},
        {"DCS capability reply", "\x1bP1+r636f6c73=3830\x1b\\d", "d"},
        {"APC", "\x1b_CDFQ\x1b\\d", "d"},
        {"PM", "\x1b^CDFQ\x1b\\d", "d"},
        {"SOS", "\x1bXCDFQ\x1b\\d", "d"},
        {"8-bit OSC, 8-bit ST", "\x9d" "CDFQ\x9c" "d", "d"},
        {"8-bit DCS", "\x90" "CDFQ\x9c" "d", "d"},
        {"8-bit APC", "\x9f" "CDFQ\x9c" "d", "d"},
        {"8-bit PM", "\x9e" "CDFQ\x9c" "d", "d"},
        {"8-bit SOS", "\x98" "CDFQ\x9c" "d", "d"},
        {"8-bit OSC ended by BEL", "\x9d" "CDFQ\x07" "d", "d"},
        {"UTF-8 OSC, UTF-8 ST", "\xc2\x9d" "CDFQ\xc2\x9c" "d", "d"},
        {"UTF-8 DCS", "\xc2\x90" "CDFQ\xc2\x9c" "d", "d"},
        {"UTF-8 APC", "\xc2\x9f" "CDFQ\xc2\x9c" "d", "d"},
        {"UTF-8 PM", "\xc2\x9e" "CDFQ\xc2\x9c" "d", "d"},
        {"UTF-8 SOS", "\xc2\x98" "CDFQ\xc2\x9c" "d", "d"},
        {"7-bit string, 8-bit ST", "\x1b]CDFQ\x9c" "d", "d"},
        {"7-bit string, UTF-8 ST", "\x1bPCDFQ\xc2\x9c" "d", "d"},
        {"BEL ends only an OSC", "\x1bPCD\x07" "FQ\x1b\\d", "d"},
        {"CAN cancels a string", "\x1b]CD\x18" "d", "d"},
        {"SUB cancels a string", "\x1bPCD\x1a" "d", "d"},
        {"ESC inside a string begins the next key", "\x1b]CD\x1b[Dd", "#d"},
        {"ESC ESC inside a string: the first stands alone", "\x1b]CD\x1b\x1b[Dd", "##d"},
        // Inside a string no C1 control but ST acts: raw or in UTF-8, an
        // introducer or any other, it is part of the string.
        {"8-bit CSI inside a string is text", "\x1b]2;a\x9b" "d\x07" "d", "d"},
        {"U+009B inside a string is text", "\x1b]CD\xc2\x9b" "Dd\x07" "d", "d"},
        {"U+0085 inside a title is text", "\x1b]2;a\xc2\x85" "cdfq\x1b\\d", "d"},
        {"CP1252 quotes and ellipsis in a title", "\x1b]2;\x93" "cd\x94\x85" "fq\x07" "d", "d"},
        {"introducers inside a string", "\x1bPCD\x9d" "FQ\x07\x8f" "c\x98" "d\x90" "q\x9c" "d", "d"},
        {"C5 9C (a UTF-8 letter) inside a title is text", "\x1b]2;\xc5\x9c" "CDF\x07" "d", "d"},
        {"cut UTF-8 character, then ST", "\x1b]\xe2\x94\x1b\\d", "d"},
        {"8-bit bytes of another charset inside", "\x1b]\xe9" "CD\xff\xa0" "F\x07" "d", "d"},
        {"X10 click at column 35 (C)", "\x1b[M C*d", "#d"},
        {"X10 click at column 36 (D)", "\x1b[M D*d", "#d"},
        {"X10 click at column 38 (F)", "\x1b[M F*d", "#d"},
        {"X10 click at column 49 (Q)", "\x1b[M Q*d", "#d"},
        {"X10 click on row 36 (D)", "\x1b[M *Dd", "#d"},
        {"X10 shift-wheel: button byte d", "\x1b[Md**d", "#d"},
        {"X10 bytes above 0x7F", "\x1b[M \xf0\xd0" "d", "#d"},
        {"UTF-8 report, two-byte column", "\x1b[M \xc3\x80" "Dd", "#d"},
        {"UTF-8 report, two-byte row", "\x1b[M D\xc2\xa0" "d", "#d"},
        {"lead byte cut short counts alone", "\x1b[M \xc3" "Dd", "#d"},
        {"last character a cut lead byte", "\x1b[M D\xc3" "d", "#d"},
        {"report cut by ESC", "\x1b[M \x1b[Dd", "##d"},
        {"8-bit CSI M", "\x9bM D*d", "#d"},
        {"SGR mouse report", "\x1b[<0;36;10Md", "#d"},
        {"SS3 with parameters, Shift-F2", "\x1bO2Qd", "#d"},
        {"SS3 with parameters, Ctrl-left", "\x1bO1;5Dd", "#d"},
        {"8-bit SS3 with parameters", "\x8f" "2Qd", "#d"},
        {"paste", "\x1b[200~cdfq CDFQ\r\n\x1b[201~", "d", "d"},
        {"paste of escape sequences and a cut end mark", "\x1b[200~c\x1b[Dd\x1b[20\x1b]q\x1b[201~", "d", "d"},
        {"paste begun by 8-bit CSI", "\x9b" "200~cdfq\x1b[201~", "d", "d"},
        {"paste ended by 8-bit CSI", "\x9b" "200~cdfq\x9b" "201~", "d", "d"},
        {"paste begun and ended by U+009B", "\xc2\x9b" "200~cdfq\xc2\x9b" "201~", "d", "d"},
        {"7-bit paste mark, 8-bit end mark", "\x1b[200~cdfq\x9b" "201~", "d", "d"},
        {"cut end marks in their three forms", "\x1b[200~\x9b" "20\xc2\x9b" "2\x1b[20q\xc2\x9b" "201~", "d", "d"},
        {"a letter ending in 9B inside a paste is text", "\x1b[200~\xc3\x9b" "201~cdfq\x1b[201~", "d", "d"},
        {"paste holding a string's introducer", "\x1b[200~\x1b]c\x1b[201~", "d", "d"},
        {"end mark alone", "\x1b[201~d", "#d"},
        {"CSI 2000 ~ is no paste", "\x1b[2000~d", "#d"},
        {"CSI 1;200 ~ is no paste", "\x1b[1;200~d", "#d"},
    };
    // clang-format on
    for (const auto& c : cases) {
        EXPECT_EQ(decode_all(c.bytes, c.after_gap), c.keys) << c.name;
    }
}

// Typed characters in UTF-8: a character that cannot be finished (a byte
// outside the strict ranges for its place, a pause, the end of input) is
// its lead byte alone, and every byte after the lead is read again: an
// 8-bit control after a Latin-1 letter still begins its sequence.
TEST(decode_key, utf8_characters_give_up_their_lead_byte_only) {
    // clang-format off
    const key_case cases[] = {
        {"Latin-1 e-acute, then 8-bit CSI D", "\xe9\x9b" "D", "##"},
        {"then a letter", "\xe9\x9b" "Dc", "##c"},
        {"Latin-1 capital A-tilde, then 8-bit OSC", "\xc3\x9d" "0;dfq\x9c" "c", "#0;dfq#c"},  // U+00DD, then text
        {"E0 takes A0 to BF only", "\xe0\x9b" "D", "##"},
        {"ED takes 80 to 9F only", "\xed\xa0\x80" "c", "###c"},
        {"ED 9B is a start, D ends it", "\xed\x9b" "D", "##"},
        {"F0 takes 90 to BF only", "\xf0\x8f" "F", "##"},
        {"F4 takes 80 to 8F only", "\xf4\x90" "CDFQ\x9c" "d", "#d"},
        {"two bytes given back: DCS, then its text", "\xf0\x90\x9b" "D\x9c" "d", "#d"},
        {"three bytes given back as three keys", "\xf0\xa0\xa0" "c", "###c"},
        {"given back at the end of input", "\xe9\x9b", "##"},
        {"whole characters are one key each", "\xe2\x94\x80\xed\x9f\xbf\xf0\x9f\x98\x80\xf4\x8f\xbf\xbf" "c", "####c"},
        {"8-bit X10 reports at a high position", "\x9bM D\xc3\x9bM#D\xc3" "d", "##d"},
        {"8-bit report: each position one byte", "\x9bM\xc3\xc3\xc3" "d", "#d"},
        {"UTF-8 CSI report still read as UTF-8", "\xc2\x9bM \xc3\x80" "Dd", "#d"},
    };
    // clang-format on
    for (const auto& c : cases) {
        EXPECT_EQ(decode_all(c.bytes), c.keys) << c.name;
    }
    // Nothing but the bytes of a character under way is held.
    key_decoder_state state;
    for (char byte : std::string("\xf0\x9f\x98")) feed_key_byte(state, static_cast<unsigned char>(byte));
    EXPECT_EQ(state.held_count, 2);
    EXPECT_EQ(key_pause(state)->kind, key_kind::other);
    EXPECT_EQ(state.held_count + state.given_back_count, 2);
}

// A single-byte charset (C, POSIX, Latin-1): no UTF-8 characters, 0x80 to
// 0x9F are the 8-bit controls and 0xA0 to 0xFF a character each. Inside
// strings and mouse reports the text is read as UTF-8 all the same.
TEST(decode_key, a_single_byte_charset_has_8_bit_controls_between_characters) {
    // clang-format off
    const key_case cases[] = {
        {"letters", "cDfQx", "cDfQx"},
        {"e-acute, then 8-bit CSI D", "\xe9\x9b" "D", "##"},
        {"A-tilde, then an 8-bit OSC reply", "\xc3\x9d" "0;dfq\x9c" "d", "#d"},
        {"8-bit X10 reports at a high position", "\x9bM D\xc3\x9bM#D\xc3" "d", "##d"},
        {"UTF-8 bytes are characters of their own", "\xc3\xa4q", "##q"},
        {"C2 9B is A-circumflex and a CSI", "\xc2\x9b" "D", "##"},
        {"an e-acute, then a letter", "\xe9" "d", "#d"},
        {"NEL and other C1 controls", "\x85\x9c" "c", "##c"},
        {"8-bit SS3", "\xe9\x8f" "F", "##"},
        {"8-bit DCS", "\xe9\x90" "CDFQ\x9c" "d", "#d"},
        {"C5 9C inside a title is text", "\x1b]2;\xc5\x9c" "CDF\x07" "d", "d"},
        {"UTF-8 mouse position", "\x1b[M \xc3\x80" "Dd", "#d"},
        {"paste", "\x1b[200~\xe9\x9b" "Dcdfq\x1b[201~", "d", "d"},
    };
    // clang-format on
    for (const auto& c : cases) {
        EXPECT_EQ(decode_all(c.bytes, c.after_gap, key_charset::single_byte), c.keys) << c.name;
    }
}

// Feeds `pieces` a byte at a time, with a pause (the decoder's pause call,
// as the key reader makes it when its wait runs out) between them; the
// keys they make, through to the end of input.
std::string decode_with_pauses(const std::vector<std::string>& pieces, key_charset charset) {
    key_decoder_state state;
    state.charset = charset;
    std::string keys;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) {
            if (std::optional<key> paused = key_pause(state)) keys += shown(*paused);
            while (std::optional<key> given_back = read_given_back_bytes(state)) keys += shown(*given_back);
        }
        keys += feed_all(state, pieces[i]);
    }
    while (std::optional<key> last = key_input_end(state)) keys += shown(*last);
    return keys;
}

// Every lead byte of each charset, then C, D, F, Q, c, d, f or q for each
// byte after it (whatever the C library would make of them), with and
// without a pause after the lead and after each byte: the character is one
// other key, and the c after it continues.
TEST(decode_key, a_lead_byte_takes_its_bytes_whatever_they_are_and_however_late) {
    for (const multibyte_charset& c : multibyte_charsets) {
        for (const lead_range& range : c.leads) {
            for (unsigned lead = range.first; lead <= range.last; ++lead) {
                for (char letter : std::string("CDFQcdfq")) {
                    std::string rest(range.length - 1, letter);
                    std::string bytes = static_cast<char>(lead) + rest;
                    SCOPED_TRACE(std::string(c.name) + ", lead " + std::to_string(lead) + ", " + letter);
                    EXPECT_EQ(decode_with_pauses({bytes + "c"}, c.charset), "#c");
                    std::vector<std::string> paused{std::string(1, static_cast<char>(lead))};
                    for (char byte : rest) paused.emplace_back(1, byte);
                    paused.back() += "c";
                    EXPECT_EQ(decode_with_pauses(paused, c.charset), "#c") << "with pauses";
                    key_decoder_state state;
                    state.charset = c.charset;
                    feed_all(state, std::string(1, static_cast<char>(lead)));
                    EXPECT_EQ(key_wait_for(state), key_wait::for_rest_of_key);
                    EXPECT_FALSE(key_input_end(state).has_value()) << "a lone lead byte is never a key";
                }
            }
        }
        // GB18030's four-byte form: a digit second, then any two bytes.
        if (c.charset == key_charset::gb18030) {
            for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
                for (char letter : std::string("CDFQcdfq")) {
                    std::string bytes = std::string(1, static_cast<char>(lead)) + "3" + letter + letter;
                    SCOPED_TRACE("GB18030 four bytes, lead " + std::to_string(lead) + ", " + letter);
                    EXPECT_EQ(decode_with_pauses({bytes + "c"}, c.charset), "#c");
                    EXPECT_EQ(decode_with_pauses({bytes.substr(0, 1), bytes.substr(1, 1), bytes.substr(2, 1),
                                                  bytes.substr(3) + "c"},
                                                 c.charset),
                              "#c");
                }
            }
        }
    }
}

// The rest of each charset's rules: bytes that are characters by
// themselves, EUC's 8-bit controls, a control in place of a character's
// next byte, and the bytes that gives back.
TEST(decode_key, multibyte_charsets_other_than_utf8) {
    struct charset_case {
        const char* name;
        key_charset charset;
        std::string bytes;
        std::string keys;            // '#' stands for one non-character key
        std::string after_gap = "";  // sent after a paste's quiet gap
    };
    constexpr key_charset sjis = key_charset::shift_jis;
    constexpr key_charset gbk = key_charset::double_byte;
    constexpr key_charset euc_jp = key_charset::euc_jp;
    constexpr key_charset gb18030 = key_charset::gb18030;
    constexpr key_charset euc_tw = key_charset::euc_tw;
    // clang-format off
    const charset_case cases[] = {
        {"Shift_JIS: half-width katakana are one byte", sjis, "\xb1" "d\xdf" "d", "#d#d"},
        {"Shift_JIS: 80, A0, FD to FF are one byte", sjis, "\x80" "d\xa0" "d\xfd" "d\xff" "d", "#d#d#d#d"},
        {"GBK: 80 and FF are one byte", gbk, "\x80" "d\xff" "d", "#d#d"},
        {"GBK: a two-byte character", gbk, "\xb0\xa1q", "#q"},
        {"GBK: bytes above 7F after a lead are its second", gbk, "\x81\x9b" "Dc", "#Dc"},
        {"GBK: 9B begins a character, not a CSI", gbk, "\x9b" "Dc", "#c"},
        {"GBK: 8F begins a character, not an SS3", gbk, "\x8f" "Fc", "#c"},
        {"GBK: a space is a second byte", gbk, "\x81 c", "#c"},
        // A control or DEL in place of the next byte: the lead is dropped,
        // the control read as itself.
        {"GBK: a lead byte cut by ESC", gbk, "\x81\x1b[Dc", "#c"},
        {"GBK: by CR", gbk, "\x81\rc", "\rc"},
        {"GBK: by DEL", gbk, "\x81\x7f" "c", "\x7f" "c"},
        {"GBK: by NUL", gbk, std::string("\x81\0c", 3), "#c"},
        {"Shift_JIS: by ESC, then an arrow", sjis, "\x87\x1b[D" "D", "#D"},
        {"GBK: a lead byte ends a sequence and keeps its second byte", gbk, "\x1b[1\x81" "Dc", "##c"},
        {"GBK: after an SS3", gbk, "\x1bO\x81" "Fc", "##c"},
        {"GBK: a lead byte at the end of input", gbk, "\x81", ""},
        {"GBK: C5 9C inside a title is text", gbk, "\x1b]2;\xc5\x9c" "CDF\x07" "d", "d"},
        {"GBK: BEL ends a title after a lead byte", gbk, "\x1b]2;\x81\x07" "d", "d"},
        {"GBK: a paste's end mark after a lead byte", gbk, "\x1b[200~\x81\x1b[201~", ""},
        // Where there are no 8-bit controls, a character's second byte 9C
        // or 9B inside a string or paste is no ST or CSI: only the 7-bit
        // end ends it.
        {"Shift_JIS: 83 9C inside a title is text", sjis, "\x1b]l\x83\x9c" "Dfq\x1b\\" "c", "c"},
        {"GBK: C2 9C inside a title is text", gbk, "\x1b]l\xc2\x9c" "Dfq\x07" "c", "c"},
        {"GBK: B0 9C inside a DCS is text", gbk, "\x1bP\xb0\x9c" "Dfq\x1b\\" "c", "c"},
        {"GB18030: 81 9C inside an APC is text", gb18030, "\x1b_\x81\x9c" "D\x1b\\" "c", "c"},
        {"Shift_JIS: 83 9B 201~ inside a paste ends nothing", sjis, "\x1b[200~\x83\x9b" "201~",
         "", "dq\x1b[201~"},
        // EUC has 8-bit controls beside SS2 and SS3.
        {"EUC-JP: 8-bit CSI left arrow", euc_jp, "\x9b" "Dc", "#c"},
        {"EUC-JP: 8-bit OSC", euc_jp, "\x9d" "cdfq\x9c" "c", "c"},
        {"EUC-JP: NEL", euc_jp, "\x85" "d", "#d"},
        {"EUC-JP: A0 and FF are one byte", euc_jp, "\xa0" "d\xff" "d", "#d#d"},
        {"EUC-JP: SS2 and a half-width katakana", euc_jp, "\x8e\xb1" "d", "#d"},
        {"EUC-JP: SS3 and a JIS X 0212 character", euc_jp, "\x8f\xb0\xa1" "d", "#d"},
        {"EUC-TW: 8-bit SS3 left arrow", euc_tw, "\x8f" "Dc", "#c"},
        {"EUC-TW: a plane-2 character", euc_tw, "\x8e\xa2\xa1\xa1" "d", "#d"},
        {"GB18030: a four-byte character", gb18030, "\x81\x30\x81\x30" "d", "#d"},
        // Cut after bytes held: those of 0x80 and up are read again first
        // (they may be a character of their own), the others never act.
        {"EUC-TW: its plane byte and a character given back", euc_tw, "\x8e\xa2\xa1\x1b[Dc", "##c"},
        {"EUC-TW: two one-byte characters given back", euc_tw, "\x8e\xff\xa0\x1b[Dc", "###c"},
        {"EUC-TW: a lead given back is cut again", euc_tw, "\x8e\xa2\x1b[Dc", "#c"},
        {"EUC-TW: letters held are dropped", euc_tw, "\x8e" "DD\x1b[Dc", "#c"},
        {"EUC-TW: a character given back at the end of input", euc_tw, "\x8e\xa2\xa1", "#"},
        {"EUC-JP: 8-bit SS3 D, then an arrow", euc_jp, "\x8f" "D\x1b[Dc", "#c"},
        // No EUC character holds an 8-bit control after its lead: the
        // control cuts it, as a C0 control does, and begins its sequence.
        {"EUC-JP: an 8-bit CSI after a lead byte", euc_jp, "\xa1\x9b" "Dc", "#c"},
        {"EUC-JP: an 8-bit CSI with parameters after SS2", euc_jp, "\x8e\x9b" "1;5Dc", "#c"},
        {"EUC-JP: an 8-bit paste after SS3 and a byte", euc_jp, "\x8f\xa1\x9b" "200~dq\x9b" "201~", ""},
        {"EUC-JP: an 8-bit OSC after a lead byte", euc_jp, "\xb0\x9d" "0;dfq\x9c" "c", "c"},
        {"EUC-JP: an 8-bit mouse report after a lead byte", euc_jp, "\xa1\x9bM dd" "c", "#c"},
        {"EUC-TW: an 8-bit CSI after a plane byte", euc_tw, "\x8e\xa2\x9b" "1;5Dc", "#c"},
        {"EUC-TW: an 8-bit DCS after a lead byte", euc_tw, "\xa1\x90" "dfq\x9c" "c", "c"},
        {"EUC-JP: a lead given back is cut again", euc_jp, "\x8f\xa1\rc", "\rc"},
        {"GB18030: a digit and a lead held, cut", gb18030, "\x81\x30\x81\x1b[Dc", "#c"},
        {"GB18030: a digit and a character held, cut", gb18030, "\x81\x30\xff\x1b[Dc", "##c"},
        {"GB18030: a digit and a letter held, cut", gb18030, "\x81\x30" "D\x7f" "c", "\x7f" "c"},
    };
    // clang-format on
    for (const auto& c : cases) {
        EXPECT_EQ(decode_all(c.bytes, c.after_gap, c.charset), c.keys) << c.name;
    }
}

TEST(decode_key, waits_for_the_rest_of_an_unfinished_sequence) {
    // clang-format off
    for (std::string prefix : {"\x1b", "\x1b[", "\x1b[1;5", "\x1bO", "\x1b[[", "\xe2\x94", "\x9b",
                               "\xc2\x9b", "\x8f", "\xc2", "\x1b]11;", "\x1b]c\x1b", "\x9d" "c", "\x1bO1;",
                               "\x1b[M", "\x1b[M \xc3", "\x1b[200~c", "\x1b[200~c\x1b[20", "\x1b[1;\r",
                               "\x1bO\r", "\x1b]c\x9b" "d", "\x1b]c\xc2\x85", "\x9b" "200~c\xc2\x9b" "20"}) {
        // clang-format on
        key_decoder_state state;
        for (char byte : prefix) {
            key_step step = feed_key_byte(state, static_cast<unsigned char>(byte));
            EXPECT_TRUE(step.byte_used && !step.value) << prefix.substr(1);
        }
        EXPECT_NE(key_wait_for(state), key_wait::for_next_key) << prefix.substr(1);
        std::optional<key> taken = key_input_end(state);
        ASSERT_TRUE(taken.has_value());
        EXPECT_EQ(taken->kind, key_kind::other);
        EXPECT_EQ(key_wait_for(state), key_wait::for_next_key);
    }
}

TEST(decode_key, a_begun_sequence_waits_for_ever_a_lone_escape_a_short_while) {
    auto wait_after = [](const std::string& bytes) {
        key_decoder_state state;
        for (char byte : bytes) feed_key_byte(state, static_cast<unsigned char>(byte));
        return key_wait_for(state);
    };
    EXPECT_EQ(wait_after(""), key_wait::for_next_key);
    EXPECT_EQ(wait_after("c"), key_wait::for_next_key);
    EXPECT_EQ(wait_after("\x1b"), key_wait::short_while);
    EXPECT_EQ(wait_after("\xe2\x94"), key_wait::short_while);
    EXPECT_EQ(wait_after("\xc2"), key_wait::short_while);
    EXPECT_EQ(wait_after("\x1b]c\x1b"), key_wait::short_while) << "ESC inside a string";
    // clang-format off
    for (std::string begun : {"\x1b[", "\x1b[1;", "\x1b[[", "\x1bO", "\x9b", "\x9b" "1", "\xc2\x9b",
                              "\x8f", "\xc2\x8f", "\x1bO1;", "\x1b[M", "\x1b[M \xc3", "\x1b]11;",
                              "\x1bP", "\xc2\x9d", "\x1b]\xc3", "\x1b[200~", "\x1b[200~c\x1b[20"}) {
        // clang-format on
        EXPECT_EQ(wait_after(begun), key_wait::for_rest_of_key) << begun.substr(1);
        key_decoder_state state;
        for (char byte : begun) feed_key_byte(state, static_cast<unsigned char>(byte));
        EXPECT_FALSE(key_pause(state).has_value()) << "a pause does not end a begun sequence";
    }
}

// The key reader over a script of pieces and pauses.
struct split_case {
    const char* name;
    std::vector<key_piece> script;
    std::string keys;
};

TEST(read_key, split_sequences_stay_whole) {
    // clang-format off
    const split_case cases[] = {
        {"ESC, 150 ms, [D", {{0, "\x1b"}, {150, "[D"}, {0, "c"}}, "#c"},
        {"ESC [, 600 ms, D", {{0, "\x1b["}, {600, "D"}, {0, "c"}}, "#c"},
        {"ESC [1;, 600 ms, 5D", {{0, "\x1b[1;"}, {600, "5D"}, {0, "c"}}, "#c"},
        {"ESC, 150 ms, OF", {{0, "\x1b"}, {150, "OF"}, {0, "c"}}, "#c"},
        {"ESC O, 600 ms, Q", {{0, "\x1bO"}, {600, "Q"}, {0, "c"}}, "#c"},
        {"ESC [, an hour, D", {{0, "\x1b["}, {3600000, "D"}, {0, "c"}}, "#c"},
        {"ESC [ [, 5 s, D", {{0, "\x1b[["}, {5000, "D"}, {0, "c"}}, "#c"},
        {"a byte at a time, 900 ms apart", {{0, "\x1b"}, {900, "["}, {900, "1"}, {900, ";"},
                                            {900, "5"}, {900, "D"}, {900, "c"}}, "#c"},
        {"0x9B, 2 s, D", {{0, "\x9b"}, {2000, "D"}, {0, "c"}}, "#c"},
        {"C2, 600 ms, 9B, 2 s, D", {{0, "\xc2"}, {600, "\x9b"}, {2000, "D"}, {0, "c"}}, "#c"},
        {"0x8F, 2 s, F", {{0, "\x8f"}, {2000, "F"}, {0, "c"}}, "#c"},
        // A lone ESC is told apart by the second after it.
        {"lone ESC, 1 s, a letter", {{0, "\x1b"}, {1000, "c"}}, "#c"},
        {"ESC, 999 ms, a letter: Alt-letter", {{0, "\x1b"}, {999, "c"}, {0, "d"}}, "#d"},
        // Even past that second, the rest of a sequence is read whole.
        {"ESC, 3 s, [D", {{0, "\x1b"}, {3000, "[D"}, {0, "c"}}, "##c"},
        {"ESC, 3 s, OQ", {{0, "\x1b"}, {3000, "OQ"}, {0, "c"}}, "##c"},
        {"cut UTF-8 character, 1 s, a letter", {{0, "\xe2\x94"}, {1000, "c"}}, "##c"},
        // The pause ends the character; the byte after its lead is read again.
        {"E9 9B, 1.5 s, D", {{0, "\xe9\x9b"}, {1500, "D"}, {0, "c"}}, "##c"},
        {"F0 90, 1.5 s, the rest of a DCS", {{0, "\xf0\x90"}, {1500, "CDFQ\x9c"}, {0, "c"}}, "#c"},
        {"unfinished at the end", {{0, "c\x1b[1;5"}, {5000, ""}}, "c#"},
        // Nothing the terminal sends by itself has a time limit once begun.
        {"ESC, 3 s, the rest of an OSC reply", {{0, "\x1b"}, {3000, "]11;rgb:ffff/ffff/ffff\x1b\\"}, {0, "c"}}, "#c"},
        {"ESC, 3 s, the rest of a DCS reply", {{0, "\x1b"}, {3000, "P1+r636f6c73=3830\x1b\\"}, {0, "c"}}, "#c"},
        {"ESC, 3 s, the rest of an APC", {{0, "\x1b"}, {3000, "_d\x1b\\"}, {0, "c"}}, "#c"},
        {"ESC, 3 s, the rest of a PM", {{0, "\x1b"}, {3000, "^d\x1b\\"}, {0, "c"}}, "#c"},
        {"ESC, 3 s, the rest of an SOS", {{0, "\x1b"}, {3000, "Xd\x1b\\"}, {0, "c"}}, "#c"},
        {"an OSC, an hour, its end", {{0, "\x1b]11;rgb:ff"}, {3600000, "ff/d\x07"}, {0, "c"}}, "c"},
        {"C2, 3 s, 9D, 3 s, the rest", {{0, "\xc2"}, {600, "\x9d"}, {3000, "d\xc2\x9c"}, {0, "c"}}, "c"},
        // ESC inside a string ends it; a pause after it makes it a lone ESC.
        {"ESC inside a string, 3 s, backslash", {{0, "\x1b]d\x1b"}, {3000, "\\"}, {0, "c"}}, "#\\c"},
        {"CSI M, 5 s, the report", {{0, "\x1b[M"}, {5000, " D*"}, {0, "c"}}, "#c"},
        {"a report, a lead byte, 5 s, its continuation", {{0, "\x1b[M D\xc3"}, {5000, "\x80"}, {0, "c"}}, "#c"},
        {"ESC O 1;, 5 s, 5D", {{0, "\x1bO1;"}, {5000, "5D"}, {0, "c"}}, "#c"},
        {"paste mark, 5 s, text, 5 s, end mark", {{0, "\x1b[200~"}, {5000, "cdfq"}, {5000, "\x1b[201~"}, {150, "c"}}, "c"},
        {"a paste's end mark cut, 5 s", {{0, "\x1b[200~d\x1b[2"}, {5000, "01~"}, {150, "c"}}, "c"},
        // After a paste's end mark keys are dropped until 100 ms pass
        // without a byte: a paste may carry an end mark of its own.
        {"paste, 50 ms, d", {{0, "\x1b[200~c\x1b[201~"}, {50, "d"}, {150, "c"}}, "c"},
        {"paste, 100 ms, d", {{0, "\x1b[200~c\x1b[201~"}, {100, "d"}}, "d"},
        {"paste holding its own end mark", {{0, "\x1b[200~x\x1b[201~ddq\x1b[201~"}, {150, "c"}}, "c"},
        {"8-bit end mark inside", {{0, "\x1b[200~x\x9b" "201~ddq\x1b[201~"}, {150, "c"}}, "c"},
        {"keys keep coming within the gap", {{0, "\x1b[200~\x1b[201~"}, {90, "d"}, {90, "d"}, {90, "q"}, {100, "c"}}, "c"},
        {"a start mark in the gap opens nothing", {{0, "\x1b[200~\x1b[201~\x1b[200~dq"}, {150, "c"}}, "c"},
        {"a sequence begun in the gap stays whole", {{0, "\x1b[200~\x1b[201~\x1b["}, {150, "D"}, {0, "c"}}, "#c"},
        {"ESC in the gap, 150 ms, [D", {{0, "\x1b[200~\x1b[201~\x1b"}, {150, "[D"}, {0, "c"}}, "#c"},
        {"a string begun in the gap", {{0, "\x1b[200~\x1b[201~\x1b]"}, {150, "dfq\x07"}, {0, "c"}}, "c"},
        // The second ESC ends the first and begins the arrow: fed again.
        {"ESC ESC [ D, then c", {{0, "\x1b\x1b[D"}, {0, "c"}}, "##c"},
    };
    // clang-format on
    for (const auto& c : cases) {
        EXPECT_EQ(read_all_keys(c.script), c.keys) << c.name;
    }
}

// Through the key reader: a lead byte waits for the rest of its character
// for ever, a pause of 1.3 s or an hour alike.
TEST(read_key, a_lead_byte_waits_for_the_rest_of_its_character) {
    struct charset_split_case {
        const char* name;
        key_charset charset;
        std::vector<key_piece> script;
        std::string keys;
    };
    // clang-format off
    const charset_split_case cases[] = {
        {"Shift_JIS 81, 1.3 s, D", key_charset::shift_jis, {{0, "\x81"}, {1300, "D"}, {0, "c"}}, "#c"},
        {"Shift_JIS 87, an hour, D", key_charset::shift_jis, {{0, "\x87"}, {3600000, "D"}, {0, "c"}}, "#c"},
        {"GBK B0, 1.3 s, D", key_charset::double_byte, {{0, "\xb0"}, {1300, "D"}, {0, "c"}}, "#c"},
        {"GB18030 81 30, 1.3 s, 81, 1.3 s, 30", key_charset::gb18030,
         {{0, "\x81\x30"}, {1300, "\x81"}, {1300, "\x30" "c"}}, "#c"},
        {"EUC-JP 8F, 1.3 s, D, 1.3 s, D", key_charset::euc_jp, {{0, "\x8f"}, {1300, "D"}, {1300, "Dc"}}, "#c"},
        {"GBK 81, 1.3 s, ESC [ D", key_charset::double_byte, {{0, "\x81"}, {1300, "\x1b[D"}, {0, "c"}}, "#c"},
        {"a lead byte at the end, after a pause", key_charset::double_byte, {{0, "c\x81"}, {5000, ""}}, "c"},
    };
    // clang-format on
    for (const auto& c : cases) {
        EXPECT_EQ(read_all_keys(c.script, 1 << 20, c.charset), c.keys) << c.name;
    }
}

TEST(read_key, waits_a_second_after_a_lone_escape_and_for_ever_inside_a_sequence) {
    scripted_key_source source({{0, "\x1b"}, {5000, "c"}});
    key_reader reader;
    key k = read_key(reader, source);
    EXPECT_EQ(k.kind, key_kind::other);
    EXPECT_EQ(source.now_ms, key_reader::short_wait_ms);
    k = read_key(reader, source);
    EXPECT_EQ(shown(k), 'c');
    EXPECT_EQ(source.now_ms, 5000);

    scripted_key_source slow({{0, "\x1b["}, {5000, "D"}});
    key_reader slow_reader;
    EXPECT_EQ(read_key(slow_reader, slow).kind, key_kind::other);
    EXPECT_EQ(slow.now_ms, 5000);
    EXPECT_EQ(read_key(slow_reader, slow).kind, key_kind::end_of_input);
    EXPECT_EQ(read_key(slow_reader, slow).kind, key_kind::end_of_input);
}

TEST(read_key, keys_after_the_end_are_end_of_input_at_once) {
    scripted_key_source source({{0, "c"}});
    key_reader reader;
    EXPECT_EQ(shown(read_key(reader, source)), 'c');
    for (int i = 0; i < 3; ++i) EXPECT_EQ(read_key(reader, source).kind, key_kind::end_of_input);
    long reads = source.reads;
    EXPECT_EQ(read_key(reader, source).kind, key_kind::end_of_input);
    EXPECT_EQ(source.reads, reads) << "nothing more is read after the end";
}

// 10 MB inside one unfinished sequence: the pending input stays within the
// reader's fixed buffer, each byte is fed once, and the next key works.
TEST(read_key, ten_megabytes_of_one_unfinished_sequence) {
    const std::size_t size = 10 << 20;
    std::string parameters;
    parameters.reserve(size);
    while (parameters.size() < size) parameters += "1;";
    scripted_key_source source({{0, "\x1b["}, {0, parameters}, {2000, "D"}, {0, "c"}});
    key_reader reader;
    std::size_t most_pending = 0;
    source.on_read = [&] {
        EXPECT_EQ(reader.pending(), 0u) << "read only when every byte read is fed";
        EXPECT_NE(key_wait_for(reader.decoder), key_wait::short_while);
    };
    key k = read_key(reader, source);
    most_pending = std::max(most_pending, reader.pending());
    EXPECT_EQ(k.kind, key_kind::other);
    EXPECT_LE(most_pending, key_reader::buffer_size);
    EXPECT_GE(source.reads, static_cast<long>(size / key_reader::buffer_size));
    EXPECT_EQ(shown(read_key(reader, source)), 'c');
    EXPECT_EQ(read_key(reader, source).kind, key_kind::end_of_input);
    static_assert(sizeof(key_reader) < key_reader::buffer_size + 64, "the reader holds no more");
}

// 10 MB of one control string, or of one paste, full of letters: no key
// comes out of it, each byte is fed once, and the key after it works.
TEST(read_key, ten_megabytes_of_one_string_or_paste) {
    struct long_case {
        const char* name;
        std::string start, repeated, end;
    };
    // clang-format off
    const long_case cases[] = {
        {"OSC", "\x1b]2;", "cdfq \xc5\x9c", "\x07"},
        {"DCS", "\x90", "cdfq\x07", "\x9c"},
        {"paste", "\x1b[200~", "cdfq\x1b[20\x1b]", "\x1b[201~"},
    };
    // clang-format on
    for (const auto& c : cases) {
        std::string body;
        while (body.size() < (10u << 20)) body += c.repeated;
        scripted_key_source source({{0, c.start}, {0, body}, {2000, c.end}, {150, "c"}});
        key_reader reader;
        source.on_read = [&] { EXPECT_EQ(reader.pending(), 0u) << c.name; };
        EXPECT_EQ(shown(read_key(reader, source)), 'c') << c.name;
        EXPECT_GE(source.reads, static_cast<long>(body.size() / key_reader::buffer_size)) << c.name;
        EXPECT_EQ(read_key(reader, source).kind, key_kind::end_of_input) << c.name;
    }
}

}  // namespace
