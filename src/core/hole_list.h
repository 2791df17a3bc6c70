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

// Which of its forms the status report of a hole list takes.
enum class status_form {
    unreadable,     // "Can't scan .HOL file!", then the directory length if any
    header,         // the header's length and the percent complete of it
    received_only,  // no header and no directory length: bytes received and missing
    directory,      // no header: the percent complete of the directory length
};

// The figures the status report shows, each present only in the forms that
// show it, so that whatever prints them shows what the page shows.
struct status_figures {
    status_form form = status_form::unreadable;
    std::optional<std::int32_t> length;          // the Length line
    std::optional<std::int32_t> directory_said;  // "(PG.DIR said D)" after it
    std::optional<int> percent;
    std::optional<std::int32_t> received;
    std::optional<std::int32_t> missing;  // "M+ bytes in N holes"
    std::optional<std::int32_t> hole_count;
};

// The figures for a hole list (none: it could not be read), given the
// directory length from PG.DIR (-1: none).
status_figures status_figures_of(const std::optional<hole_list_summary>& holes,
                                 std::int32_t directory_length);

// The Length and Status lines that show `figures`, or the failure report.
std::string format_hole_status(const status_figures& figures);

// The same for a hole list and a directory length.
std::string format_hole_status(const std::optional<hole_list_summary>& holes, std::int32_t directory_length);

// (length - missing) * 100 / length, truncated, within 0 to 100; 0 when the
// length is 0 or below.
int percent_complete(std::int32_t length, std::int32_t missing);
