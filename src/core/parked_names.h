// The private names of files parked while they are being deleted: the
// name a file is parked under, and what a parked file's name says.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// A file parked under a private name while it is being deleted: NAME, a
// short name of a kind a run deletes (*.HOL, *.ACT, *.OLH), followed by ".tomrix-" and the decimal id of the process that
// parked it.
struct parked_name {
    std::string name;  // the name it had, and gets back
    long process;
};

// `name` with its private name for `process`.
std::string private_name(std::string_view name, long process);

// The same, written into `out` in place of what it held: without
// allocating when `out` has room for it (a short name's private name needs
// at most private_name_room characters).
void write_private_name(std::string& out, std::string_view name, long process);
inline constexpr std::size_t private_name_room = 12 + 8 + 20;

// The parts of a private name; none for any other name (NAME not a short
// name of a kind a run deletes, no id, a sign, a leading zero, or an id beyond any process's).
std::optional<parked_name> read_parked_name(std::string_view entry);
