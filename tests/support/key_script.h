// Key input as a script of pieces with pauses between them, on a clock of
// its own, for the key reader: what a terminal would send over a slow link.
#pragma once

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/key_decoder.h"

struct key_piece {
    long long gap_ms;  // the pause before the piece
    std::string bytes;
};

struct scripted_key_source {
    // A last piece without bytes is the pause before the input ends.
    explicit scripted_key_source(const std::vector<key_piece>& script) {
        long long gap = 0;
        for (const key_piece& given : script) {
            gap += given.gap_ms;
            if (given.bytes.empty()) continue;
            pieces.push_back({gap, given.bytes});
            gap = 0;
        }
        end_gap_ms = gap;
        gap_left = pieces.empty() ? end_gap_ms : pieces[0].gap_ms;
    }

    // The script as the key reader's source; the script must outlive it.
    operator key_source() {
        return {[this](int timeout_ms) { return wait(timeout_ms); },
                [this](char* buffer, std::size_t size) { return read(buffer, size); }};
    }

    bool wait(int timeout_ms) {
        ++waits;
        if (timeout_ms >= 0 && gap_left >= timeout_ms) {
            gap_left -= timeout_ms;
            now_ms += timeout_ms;
            return false;
        }
        now_ms += gap_left;
        gap_left = 0;
        return true;
    }

    long read(char* buffer, std::size_t size) {
        ++reads;
        if (on_read) on_read();
        now_ms += gap_left;  // a read without a wait waits all the same
        gap_left = 0;
        if (piece == pieces.size()) return 0;
        const std::string& bytes = pieces[piece].bytes;
        std::size_t count = std::min(size, bytes.size() - offset);
        std::memcpy(buffer, bytes.data() + offset, count);
        offset += count;
        if (offset == bytes.size()) {
            ++piece;
            offset = 0;
            gap_left = piece < pieces.size() ? pieces[piece].gap_ms : end_gap_ms;
        }
        return static_cast<long>(count);
    }

    bool all_read() const { return piece == pieces.size(); }

    long long now_ms = 0;  // the script's clock
    long waits = 0;
    long reads = 0;
    std::function<void()> on_read;  // called before each read

    std::vector<key_piece> pieces;
    long long end_gap_ms = 0;
    std::size_t piece = 0;
    std::size_t offset = 0;
    long long gap_left = 0;
};

// Every key in the script, through to end of input ('#' stands for one
// non-character key), read in `charset`. Stops after `limit` keys.
inline std::string read_all_keys(const std::vector<key_piece>& script, std::size_t limit = 1 << 20,
                                 key_charset charset = key_charset::utf8) {
    scripted_key_source source(script);
    key_reader reader;
    reader.decoder.charset = charset;
    std::string keys;
    for (std::size_t i = 0; i < limit; ++i) {
        key k = read_key(reader, source);
        if (k.kind == key_kind::end_of_input) break;
        keys += k.kind == key_kind::character ? static_cast<char>(k.code) : '#';
    }
    return keys;
}

// The multibyte charsets other than UTF-8, as the charsets' own tables
// give their lead bytes: each range, and the length of the characters its
// bytes begin (GB18030's leads begin four bytes when a digit follows).
// Every other byte of 0x80 and up is a character by itself, but in the EUC
// charsets, where 0x80 to 0x9F are 8-bit controls.
struct lead_range {
    unsigned char first, last;
    std::size_t length;
};
struct multibyte_charset {
    const char* name;
    key_charset charset;
    std::vector<lead_range> leads;
};
inline const multibyte_charset multibyte_charsets[] = {
    // CP932's NEC rows (0x87) and IBM extensions (0xFA to 0xFC) among them.
    {"Shift_JIS", key_charset::shift_jis, {{0x81, 0x9F, 2}, {0xE0, 0xFC, 2}}},
    {"GBK, Big5, Big5-HKSCS", key_charset::double_byte, {{0x81, 0xFE, 2}}},
    {"EUC-JP", key_charset::euc_jp, {{0x8E, 0x8E, 2}, {0x8F, 0x8F, 3}, {0xA1, 0xFE, 2}}},
    {"GB18030", key_charset::gb18030, {{0x81, 0xFE, 2}}},
    {"EUC-TW", key_charset::euc_tw, {{0x8E, 0x8E, 4}, {0xA1, 0xFE, 2}}},
};

// The length of the character `lead` begins in `c` by the table; 1 for a
// byte that is a character (or an 8-bit control) by itself.
inline std::size_t character_length_in(const multibyte_charset& c, unsigned char lead) {
    for (const lead_range& range : c.leads) {
        if (lead >= range.first && lead <= range.last) return range.length;
    }
    return 1;
}
