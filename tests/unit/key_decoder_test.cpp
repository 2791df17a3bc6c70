// Bytes from the terminal become whole keys; no byte of a sequence leaks,
// however slowly the bytes come.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <langinfo.h>
#endif

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <filesystem>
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

#ifndef _WIN32
// Makes zh_CN.GBK with localedef in a folder of the tests' own and sets it;
// whether it could.
bool make_gbk_locale() {
    static const std::string made = [] {
        std::string dir = (std::filesystem::temp_directory_path() / "tomrix-locales").string();
        std::filesystem::create_directories(dir);
        std::string command = "localedef -c -f GBK -i zh_CN " + dir + "/zh_CN.GBK >/dev/null 2>&1";
        int ignored =
            std::system(command.c_str());  // warnings give a status, the locale is made all the same
        (void)ignored;
        return dir;
    }();
    setenv("LOCPATH", made.c_str(), 1);
    bool set = std::setlocale(LC_CTYPE, "zh_CN.GBK") != nullptr;
    unsetenv("LOCPATH");
    return set;
}
#endif

// A GBK locale for the multibyte rows, the system's or one made with
// localedef; the reason when there is none.
std::optional<std::string> use_gbk_locale() {
#ifdef _WIN32
    return "no GBK locale here: the Windows build reads keys as UTF-8 only";
#else
    bool set = false;
    for (const char* name : {"zh_CN.GBK", "zh_CN.gbk"}) {
        if (!set) set = std::setlocale(LC_CTYPE, name) != nullptr;
    }
    if (!set) set = make_gbk_locale();
    if (!set) return "no GBK locale, and localedef could not make one (the locales package)";
    // The locale names GBK, but converting it takes the C library's gconv
    // module, which a cross build's libraries under qemu do not have.
    std::mbstate_t state{};
    wchar_t character = 0;
    if (std::mbrtowc(&character, "\xb0\xa1", 2, &state) != 2) {
        std::setlocale(LC_CTYPE, "C");
        return "the C library here cannot read GBK characters (no gconv module for it)";
    }
    return std::nullopt;
#endif
}

// Another multibyte charset (GBK): a byte of 0x80 and up begins a character
// read whole by the C library, so that its second byte, which may be C, D,
// F or Q, never acts; there are no 8-bit controls.
TEST(decode_key, a_multibyte_charset_reads_its_characters_whole) {
    struct c_locale_after {
        ~c_locale_after() { std::setlocale(LC_CTYPE, "C"); }
    } restore;
    if (std::optional<std::string> why = use_gbk_locale()) GTEST_SKIP() << *why;
#ifndef _WIN32
    ASSERT_STREQ(nl_langinfo(CODESET), "GBK");
#endif
    // clang-format off
    const key_case cases[] = {
        {"a character whose second byte is D", "\x81" "D" "c", "#c"},
        {"second bytes C, F, Q", "\xb0" "C" "\xfe" "F" "\x90" "Q", "###"},
        {"9B begins a character, not a CSI", "\x9b" "Dc", "#c"},
        {"8F begins a character, not an SS3", "\x8f" "Fc", "#c"},
        {"9D begins a character, not an OSC", "\x9d" "Qc", "#c"},
        {"a two-byte character", "\xb0\xa1q", "#q"},
        {"a byte no character has", "\x80" "d\xff" "d", "#d#d"},
        {"a lead byte cut by a space", "\x81 c", "# c"},
        {"a lead byte cut by ESC", "\x81\x1b[D", "##"},
        {"a lead byte ends a sequence and keeps its second byte", "\x1b[1\x81" "Dc", "##c"},
        {"after an SS3", "\x1bO\x81" "Fc", "##c"},
        {"C5 9C inside a title is text", "\x1b]2;\xc5\x9c" "CDF\x07" "d", "d"},
        {"a lead byte at the end of input", "\x81", "#"},
    };
    // clang-format on
    for (const auto& c : cases) {
        EXPECT_EQ(decode_all(c.bytes, c.after_gap, key_charset::multibyte), c.keys) << c.name;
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
