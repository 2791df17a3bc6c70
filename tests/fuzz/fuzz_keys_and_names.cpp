// Key bytes of any kind through the decoder; names of any kind through the
// name parser and the display routine.
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz_check.h"
#include "receiver_files/display_text.h"
#include "review/hole_file_names.h"
#include "review/key_decoder.h"
#include "review/station_names.h"

namespace {

void check_keys(std::string_view bytes) {
    while (!bytes.empty()) {
        decoded_key waiting = decode_key(bytes, true);
        decoded_key decoded = decode_key(bytes, false);
        FUZZ_CHECK(decoded.complete && decoded.length >= 1 && decoded.length <= bytes.size());
        if (waiting.complete) {
            FUZZ_CHECK(waiting.length == decoded.length && waiting.value.kind == decoded.value.kind);
        }
        // A key that starts with ESC or a byte above 0x7F is never a letter.
        if (static_cast<unsigned char>(bytes[0]) == 0x1B || static_cast<unsigned char>(bytes[0]) >= 0x80) {
            FUZZ_CHECK(decoded.value.kind == key_kind::other);
        }
        if (decoded.value.kind == key_kind::character) {
            FUZZ_CHECK(decoded.length == 1 && decoded.value.code == static_cast<unsigned char>(bytes[0]));
        }
        bytes.remove_prefix(decoded.length);
    }
}

// The name parser against the C library's own "%lx", where both are defined.
void check_number(const std::string& name) {
    if (name.find('\0') != std::string::npos) return;
    std::size_t digits = 0;
    for (char c : name) digits += std::isxdigit(static_cast<unsigned char>(c)) != 0;
    if (digits > 15) return;  // past 64 bits the C library's result is not defined
    unsigned long expected = 0;
    bool read = std::sscanf(name.c_str(), "%lx", &expected) == 1;
    std::optional<std::uint32_t> number = read_hex_number(name);
    FUZZ_CHECK(number.has_value() == read);
    if (read) FUZZ_CHECK(*number == static_cast<std::uint32_t>(expected));
}

void check_name(const std::string& name) {
    hole_file_names names = derive_hole_file_names(name);
    FUZZ_CHECK(name.rfind(names.base, 0) == 0);
    FUZZ_CHECK(names.base.find('.') == std::string::npos);
    FUZZ_CHECK(names.act == names.base + ".ACT" && names.dummy == names.base + ".DL");
    check_number(name);
    for (text_charset charset : {text_charset::utf8, text_charset::ascii}) {
        std::string shown = display_text(name, charset);
        FUZZ_CHECK(character_count(shown) == name.size());
        FUZZ_CHECK(shown.find('\n') == std::string::npos && is_safe_to_print(shown));
    }
    if (has_extension(name, "HOL")) FUZZ_CHECK(is_short_name(name) && name[0] != '.');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    check_keys(bytes);
    check_name(bytes);
    return 0;
}
