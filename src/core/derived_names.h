// What a hole-list file's name says: the base name, the names of the files
// that belong with it, and the broadcast file number.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct hole_file_names {
    std::string base;   // the name cut at its first period: 1A2F
    std::string act;    // base + ".ACT": the partial data
    std::string dummy;  // base + ".DL": the dummy completed file
    // Read as hexadecimal from the start of the name, the way a "%lx"
    // conversion reads it; none when the name does not start with a number.
    std::optional<std::uint32_t> file_number;
};

// The names from a hole list's whole file name. The program takes them
// from its listing (names_of), which reads the same rule once per hole
// list; this form states the rule whole, for the tests and the fuzz target
// that hold it to its cases.
hole_file_names derive_hole_file_names(std::string_view file_name);

// The same, from the base name and the file number already read from the
// file name (as a listing holds them).
hole_file_names derive_names_from_base(std::string_view base, std::optional<std::uint32_t> file_number);

// The leading hexadecimal number of `text` as a "%lx" conversion reads it:
// leading white space, an optional sign, an optional 0x, then hex digits,
// kept to 32 bits.
std::optional<std::uint32_t> read_hex_number(std::string_view text);
