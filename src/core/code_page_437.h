// Code page 437, the character set of the PC text console and of MS-DOS file
// names: its bytes as Unicode characters, and Unicode text back as its bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The character that `byte` stands for: 0x00 to 0x7F as in ASCII (control
// characters included), 0x80 to 0xFF from the code page.
char16_t cp437_character(unsigned char byte);

// The bytes of UTF-16 `text`, one per character; none when a character has
// no byte in the code page (such text cannot be an MS-DOS name).
std::optional<std::string> cp437_bytes(std::u16string_view text);

// The UTF-16 text of `bytes`: the inverse of cp437_bytes.
std::u16string cp437_text(std::string_view bytes);
