// Names and numbers derived from a hole-list file's name.
#include "core/derived_names.h"

#include "core/numbers.h"

std::optional<std::uint32_t> read_hex_number(std::string_view text) {
    bytes_reader in{text};
    std::optional<formatted_integer> number = read_formatted_integer(in, 16);
    if (!number) return std::nullopt;
    return number->wrapped();
}

hole_file_names derive_hole_file_names(std::string_view file_name) {
    // Without a period, find gives npos and the whole name is the base. The number is read from
    // the full name but ends at the first non-hex byte: 1A2F.HOL gives base 1A2F and number
    // 0x1A2F.
    return derive_names_from_base(file_name.substr(0, file_name.find('.')), read_hex_number(file_name));
}

hole_file_names derive_names_from_base(std::string_view base, std::optional<std::uint32_t> file_number) {
    std::string name(base);
    return {name, name + ".ACT", name + ".DL", file_number};
}
