// Names and numbers derived from a hole-list file's name.
#include "core/derived_names.h"

#include <cctype>

namespace {

int hex_digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<std::uint32_t> read_hex_number(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i + 2 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
        hex_digit_value(text[i + 2]) >= 0) {
        i += 2;
    }
    if (i >= text.size() || hex_digit_value(text[i]) < 0) return std::nullopt;
    std::uint32_t value = 0;
    for (; i < text.size() && hex_digit_value(text[i]) >= 0; ++i) {
        value = value * 16 + static_cast<std::uint32_t>(hex_digit_value(text[i]));
    }
    return negative ? 0u - value : value;
}

hole_file_names derive_hole_file_names(std::string_view file_name) {
    return derive_names_from_base(file_name.substr(0, file_name.find('.')), read_hex_number(file_name));
}

hole_file_names derive_names_from_base(std::string_view base, std::optional<std::uint32_t> file_number) {
    std::string name(base);
    return {name, name + ".ACT", name + ".DL", file_number};
}
