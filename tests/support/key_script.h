// Key input as a script of pieces with pauses between them, on a clock of
// its own, for the key reader: what a terminal would send over a slow link.
#pragma once

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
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
