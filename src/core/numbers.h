// How the program reads numbers from text, by one of two rules:
// - its own inputs (a --older-than count, the process id in a parked
//   name) are decimal digits alone, read by std::from_chars;
// - what the receiver writes (a hole list's numbers, the file number a
//   hole list's name starts with) is read the way the C library's formatted
//   input reads it ("%ld", "%lx"), as the receiver's own tools read it.
// Both are plain functions: white space is the C locale's, whatever the
// process's locale.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <system_error>

// The whole of `text` as a decimal number: digits alone, no sign, no white
// space, nothing after them. None when anything else is there, or when the
// value does not fit `number`.
template <typename number>
std::optional<number> read_decimal_digits(std::string_view text) {
    // std::from_chars takes a minus sign for a signed type: refused here.
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    number value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// White space as formatted input skips it in the C locale: space, tab,
// line feed, vertical tab, form feed, carriage return.
constexpr bool is_formatted_input_space(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The value of `c` as a digit of `base` (10 or 16); -1 when it is none.
constexpr int digit_value(int c, int base) {
    if (c >= '0' && c <= '9') return c - '0';
    if (base == 16 && c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (base == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// What an integer conversion read: its sign, and its digits' value in 32
// bits, as they wrap, with whether the whole value reached 2^32.
struct formatted_integer {
    bool negative = false;
    std::uint32_t low_bits = 0;
    bool past_32_bits = false;

    // The value as a 32-bit conversion stores it: negated in two's
    // complement after a minus sign.
    constexpr std::uint32_t wrapped() const { return negative ? 0u - low_bits : low_bits; }
};

// Bytes read one at a time: get() gives the next byte (0 to 255) or
// end_of_bytes; unget(c) gives back the byte get() took last (nothing for
// end_of_bytes).
constexpr int end_of_bytes = -1;
struct bytes_reader {
    std::string_view bytes;
    std::size_t position = 0;

    int get() {
        return position < bytes.size() ? static_cast<unsigned char>(bytes[position++]) : end_of_bytes;
    }
    void unget(int c) {
        if (c != end_of_bytes) --position;
    }
};

// Reads an integer from `in` as "%ld" (base 10) or "%lx" (base 16) does:
// white space, then an optional sign, in base 16 an optional 0x or 0X
// before a hex digit, then at least one digit. None when no digit comes;
// a sign before it stays taken. The byte after the digits is left for the
// next read; in base 16 the reader gives back up to two bytes (the x of a
// "0x" that no digit follows, and the byte after it).
template <typename reader>
std::optional<formatted_integer> read_formatted_integer(reader& in, int base) {
    int c;
    while (is_formatted_input_space(c = in.get())) {}
    formatted_integer number;
    number.negative = c == '-';
    if (c == '-' || c == '+') c = in.get();
    if (base == 16 && c == '0') {
        int x = in.get();
        int after = x == 'x' || x == 'X' ? in.get() : end_of_bytes;
        if (digit_value(after, base) >= 0) {
            c = after;  // the prefix is no digit: its 0 adds nothing either
        } else {
            in.unget(after);
            in.unget(x);
        }
    }
    if (digit_value(c, base) < 0) {
        in.unget(c);
        return std::nullopt;
    }
    // The value modulo 2^64, which keeps the low 32 bits exact.
    std::uint64_t value = 0;
    for (int digit; (digit = digit_value(c, base)) >= 0; c = in.get()) {
        value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
        if (value >> 32 != 0) number.past_32_bits = true;
    }
    in.unget(c);
    number.low_bits = static_cast<std::uint32_t>(value);
    return number;
}
