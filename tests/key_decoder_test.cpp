// Bytes from the terminal become whole keys; no byte of a sequence leaks,
// however slowly the bytes come.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "review/key_decoder.h"
#include "support/key_script.h"

namespace {

// Any key that is not a character comes out as '#', end_of_input included, so a '#' among the
// input bytes could not be told from a special key; the scripts here contain none.
char shown(const key& k) { return k.kind == key_kind::character ? static_cast<char>(k.code) : '#'; }

// The keys in `bytes`, fed a byte at a time and taken as all the input there is.
std::string decode_all(const std::string& bytes) {
    // The state carries an unfinished sequence from one byte to the next, so one state has to
    // serve the whole string.
    key_decoder_state state;
    std::string keys;
    std::size_t i = 0;
    while (i < bytes.size()) {
        // The cast keeps bytes from 0x80 up from turning negative where char is signed.
        key_step step = feed_key_byte(state, static_cast<unsigned char>(bytes[i]));
        // The index moves on only when the byte was used. In "\x1b\x1b[C" the second ESC ends the
        // first one as a key but stays unused; the next pass feeds it again and it begins the
        // arrow, which gives "##".
        if (step.byte_used) {
            ++i;
        } else {
            EXPECT_TRUE(step.value.has_value()) << "a byte left unused must end a key";
            // The refused byte is fed again at once, so the state must be back at its start; a
            // decoder that refused it again would keep this loop from ending.
            EXPECT_EQ(key_wait_for(state), key_wait::for_next_key);
        }
        // A used byte without a key is normal in the middle of a sequence, and a key can come with
        // a used or an unused byte.
        if (step.value) keys += shown(*step.value);
    }
    // Bytes still pending become one key here. The single byte "\x1b" gives its '#' only at this
    // point, while "cDfQx" leaves nothing pending and adds nothing.
    if (std::optional<key> last = key_input_end(state)) keys += shown(*last);
    EXPECT_EQ(key_wait_for(state), key_wait::for_next_key);
    return keys;
}

struct key_case {
    const char* name;
    // A std::string rather than a pointer, because one case holds a NUL byte and needs an explicit
    // length.
    std::string bytes;
    std::string keys;  // '#' stands for one non-character key
};

TEST(decode_key, sequences_are_one_key_each) {
    // Some literals are split because a hex escape takes in every hex digit after it: "\x1b"
    // followed directly by d would be read as the single escape \x1bd.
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
        {"other byte ends a sequence, dropped", "\x1b[1\x07" "c", "#c"},
        {"cut UTF-8 character, then a letter", "\xe2\x94" "c", "#c"},
        {"cut UTF-8 character, then ESC", "\xe2\x94\x1b[D", "##"},
        {"other two-byte characters are not introducers", "\xc3\x9b" "D", "#D"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decode_all(c.bytes), c.keys) << c.name;
    }
}

TEST(decode_key, waits_for_the_rest_of_an_unfinished_sequence) {
    for (std::string prefix : {"\x1b", "\x1b[", "\x1b[1;5", "\x1bO", "\x1b[[", "\xe2\x94", "\x9b",
                               "\xc2\x9b", "\x8f", "\xc2"}) {
        key_decoder_state state;
        for (char byte : prefix) {
            key_step step = feed_key_byte(state, static_cast<unsigned char>(byte));
            // substr(1) leaves the first byte out of the failure message. For a one-byte prefix it
            // starts at the end of the string, which is allowed and gives an empty string.
            EXPECT_TRUE(step.byte_used && !step.value) << prefix.substr(1);
        }
        // Either kind of wait will do here; the next test tells which prefix calls for which.
        EXPECT_NE(key_wait_for(state), key_wait::for_next_key) << prefix.substr(1);
        // The end of input gives up the whole unfinished prefix as one key, however many bytes it
        // had, and leaves the state ready for a new key.
        std::optional<key> taken = key_input_end(state);
        ASSERT_TRUE(taken.has_value());
        EXPECT_EQ(taken->kind, key_kind::other);
        EXPECT_EQ(key_wait_for(state), key_wait::for_next_key);
    }
}

TEST(decode_key, a_begun_sequence_waits_for_ever_a_lone_escape_a_short_while) {
    // The steps are thrown away, so this suits only input in which no byte has to be fed a second
    // time.
    auto wait_after = [](const std::string& bytes) {
        key_decoder_state state;
        for (char byte : bytes) feed_key_byte(state, static_cast<unsigned char>(byte));
        return key_wait_for(state);
    };
    EXPECT_EQ(wait_after(""), key_wait::for_next_key);
    EXPECT_EQ(wait_after("c"), key_wait::for_next_key);
    EXPECT_EQ(wait_after("\x1b"), key_wait::short_while);
    EXPECT_EQ(wait_after("\xe2\x94"), key_wait::short_while);
    // C2 alone may still become an ordinary character or an introducer, so the wait is short. With
    // 9B after it the sequence has begun, and the same input is in the list below that waits
    // without limit.
    EXPECT_EQ(wait_after("\xc2"), key_wait::short_while);
    for (std::string begun : {"\x1b[", "\x1b[1;", "\x1b[[", "\x1bO", "\x9b", "\x9b" "1", "\xc2\x9b",
                              "\x8f", "\xc2\x8f"}) {
        EXPECT_EQ(wait_after(begun), key_wait::for_rest_of_key) << begun.substr(1);
        key_decoder_state state;
        for (char byte : begun) feed_key_byte(state, static_cast<unsigned char>(byte));
        // key_pause tells the decoder that the input has paused. It may end a lone ESC, but here
        // it must return no key.
        EXPECT_FALSE(key_pause(state).has_value()) << "a pause does not end a begun sequence";
    }
}

// The key reader over a script of pieces and pauses.
struct split_case {
    const char* name;
    // The number in each piece is the pause in milliseconds before its bytes arrive, not after
    // them.
    std::vector<key_piece> script;
    std::string keys;
};

TEST(read_key, split_sequences_stay_whole) {
    // The limit itself counts as elapsed: after 1000 ms ESC is a key of its own and c a letter,
    // "#c", while after 999 ms ESC and c make one Alt key and the d shows as the letter, "#d".
    // After 3 s the late "[D" is still one key, not the letters [ and D, hence "##c".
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
        {"cut UTF-8 character, 1 s, a letter", {{0, "\xe2\x94"}, {1000, "c"}}, "#c"},
        {"unfinished at the end", {{0, "c\x1b[1;5"}, {5000, ""}}, "c#"},
        // The second ESC ends the first and begins the arrow: fed again.
        {"ESC ESC [ D, then c", {{0, "\x1b\x1b[D"}, {0, "c"}}, "##c"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(read_all_keys(c.script), c.keys) << c.name;
    }
}

TEST(read_key, waits_a_second_after_a_lone_escape_and_for_ever_inside_a_sequence) {
    scripted_key_source source({{0, "\x1b"}, {5000, "c"}});
    key_reader reader;
    key k = read_key(reader, source);
    EXPECT_EQ(k.kind, key_kind::other);
    // The first key is returned when the short wait runs out, although the next byte comes only at
    // 5000.
    EXPECT_EQ(source.now_ms, key_reader::short_wait_ms);
    k = read_key(reader, source);
    EXPECT_EQ(shown(k), 'c');
    // The second call waits just for the rest of the pause, so the clock stands at 5000 and not at
    // 5000 plus the short wait.
    EXPECT_EQ(source.now_ms, 5000);

    scripted_key_source slow({{0, "\x1b["}, {5000, "D"}});
    key_reader slow_reader;
    EXPECT_EQ(read_key(slow_reader, slow).kind, key_kind::other);
    // Inside a begun sequence the short wait does not apply: the single key comes when D arrives.
    EXPECT_EQ(slow.now_ms, 5000);
    EXPECT_EQ(read_key(slow_reader, slow).kind, key_kind::end_of_input);
    EXPECT_EQ(read_key(slow_reader, slow).kind, key_kind::end_of_input);
}

TEST(read_key, keys_after_the_end_are_end_of_input_at_once) {
    scripted_key_source source({{0, "c"}});
    key_reader reader;
    EXPECT_EQ(shown(read_key(reader, source)), 'c');
    for (int i = 0; i < 3; ++i) EXPECT_EQ(read_key(reader, source).kind, key_kind::end_of_input);
    // Taken once the end has already been reported, so a higher count afterwards would mean
    // another read past the end.
    long reads = source.reads;
    EXPECT_EQ(read_key(reader, source).kind, key_kind::end_of_input);
    EXPECT_EQ(source.reads, reads) << "nothing more is read after the end";
}

// 10 MB inside one unfinished sequence: the pending input stays within the
// reader's fixed buffer, each byte is fed once, and the next key works.
TEST(read_key, ten_megabytes_of_one_unfinished_sequence) {
    // This is 10,485,760 bytes. The size is even and "1;" has two bytes, so the loop below stops
    // at exactly this length.
    const std::size_t size = 10 << 20;
    std::string parameters;
    parameters.reserve(size);
    while (parameters.size() < size) parameters += "1;";
    scripted_key_source source({{0, "\x1b["}, {0, parameters}, {2000, "D"}, {0, "c"}});
    key_reader reader;
    std::size_t most_pending = 0;
    // The hook runs in the middle of read_key and sees the reader at moments that the caller
    // cannot observe between two calls.
    source.on_read = [&] {
        EXPECT_EQ(reader.pending(), 0u) << "read only when every byte read is fed";
        EXPECT_NE(key_wait_for(reader.decoder), key_wait::short_while);
    };
    key k = read_key(reader, source);
    most_pending = std::max(most_pending, reader.pending());
    EXPECT_EQ(k.kind, key_kind::other);
    EXPECT_LE(most_pending, key_reader::buffer_size);
    // One read brings at most a buffer full, so the parameters alone need at least this many
    // reads.
    EXPECT_GE(source.reads, static_cast<long>(size / key_reader::buffer_size));
    EXPECT_EQ(shown(read_key(reader, source)), 'c');
    EXPECT_EQ(read_key(reader, source).kind, key_kind::end_of_input);
    static_assert(sizeof(key_reader) < key_reader::buffer_size + 64, "the reader holds no more");
}

}  // namespace
