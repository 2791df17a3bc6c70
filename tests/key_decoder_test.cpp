// Bytes from the terminal become whole keys; no byte of a sequence leaks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "review/key_decoder.h"

namespace {

// The keys in `bytes`, taken as all the input there is.
std::string decode_all(std::string bytes) {
    std::string keys;
    while (!bytes.empty()) {
        decoded_key decoded = decode_key(bytes, false);
        EXPECT_TRUE(decoded.complete);
        EXPECT_GT(decoded.length, 0u);
        keys += decoded.value.kind == key_kind::character ? static_cast<char>(decoded.value.code)
                                                          : '#';
        bytes.erase(0, decoded.length);
    }
    return keys;
}

struct key_case {
    const char* name;
    std::string bytes;
    std::string keys;  // '#' stands for one non-character key
};

TEST(decode_key, sequences_are_one_key_each) {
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
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decode_all(c.bytes), c.keys) << c.name;
    }
}

TEST(decode_key, waits_for_the_rest_of_an_unfinished_sequence) {
    for (std::string prefix : {"\x1b", "\x1b[", "\x1b[1;5", "\x1bO", "\x1b[[", "\xe2\x94"}) {
        EXPECT_FALSE(decode_key(prefix, true).complete) << prefix.substr(1);
        decoded_key taken = decode_key(prefix, false);
        EXPECT_TRUE(taken.complete);
        EXPECT_EQ(taken.length, prefix.size()) << prefix.substr(1);
        EXPECT_EQ(taken.value.kind, key_kind::other);
    }
}

}  // namespace
