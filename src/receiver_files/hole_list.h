// Hole lists: the receiver's record of which byte ranges of a partly
// received file are still missing, and the status lines made from one.
//
//   1 pfh header received
//   5120 pfh file length
//   2 holes
//   100, 199
//   4000, -1        (a hole that runs on to the end of the file)
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

struct hole_list_summary {
    std::int32_t header_received;  // not 0 when the file's header has arrived
    std::int32_t length;           // the file length the header gives
    std::int32_t hole_count;       // as line 3 says, not as counted
    // Running sums over the holes, in 32-bit arithmetic:
    std::int32_t received;    // bytes before and between the holes
    std::int32_t missing;     // bytes inside holes with a last offset
    std::int32_t last_start;  // first offset of the last hole, 0 when none
};

// Gives the next piece of a hole list; an empty piece is its end.
using hole_list_source = std::function<std::string_view()>;

// Reads a hole list from its start, piece by piece, so that memory does not
// grow with its length. Numbers are decimal with 32-bit meaning
// (-2147483648 to 4294967295, two's complement). None when the header or one
// of the announced hole lines cannot be read.
std::optional<hole_list_summary> read_hole_list(const hole_list_source& next_piece);

// The same for a hole list held whole.
std::optional<hole_list_summary> read_hole_list(std::string_view text);

// The Length and Status lines for a hole list (or the failure report when
// there is none), given the directory length from PG.DIR (-1: none).
std::string format_hole_status(const std::optional<hole_list_summary>& holes,
                               std::int32_t directory_length);

// (length - missing) * 100 / length, truncated, within 0 to 100; 0 when the
// length is 0 or below.
int percent_complete(std::int32_t length, std::int32_t missing);
