// Makes bytes from outside the program (file names, broadcast text fields)
// safe to show: every byte becomes exactly one printable column, so no byte
// can move the cursor, ring the bell or change the terminal.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// How bytes 0x80 to 0xFF are shown: as their code page 437 characters in
// UTF-8, or as '?' where the terminal does not speak UTF-8.
enum class text_charset { utf8, ascii };

// One printable column per byte: control bytes (0x00 to 0x1F, 0x7F) show as
// '?', 0x20 to 0x7E as themselves, 0x80 to 0xFF as described above.
std::string display_text(std::string_view bytes, text_charset charset);

// Text typed by the operator (a command-line argument), which comes in the
// locale's charset, not code page 437, shown so that it cannot act on the
// terminal either: in UTF-8 every valid character as typed, except U+0080
// to U+009F (C1 controls); control bytes and bytes that are not part of a
// valid character as '?'. In ascii as display_text shows it.
std::string display_argument(std::string_view bytes, text_charset charset);

// True when display_text shows every byte of `bytes` as itself, in any
// charset: all of them printable ASCII (0x20 to 0x7E).
bool is_printable_ascii(std::string_view bytes);

enum class text_align { left, right };

// A fixed-width text field of a record, shown in exactly `width` columns:
// the field ends at its first NUL, at most `width` of its bytes are shown,
// and the rest is padded with spaces on the side opposite `align`.
std::string fit_field(std::string_view field, std::size_t width, text_align align, text_charset charset);

// `text` (UTF-8, counted as utf8_columns counts it) in at least `width`
// columns: spaces added on the side opposite `align`.
std::string pad_to_width(std::string_view text, std::size_t width, text_align align);

// `text` (UTF-8, counted as utf8_columns counts it) in at most `columns`
// columns: as it is when it fits; else cut at the last space (past the
// first column) that leaves room for `mark` after it, or in a word where
// there is none, without the spaces before the cut, and `mark` added.
// Only the start of `mark` when not even all of it fits.
std::string cut_at_word(std::string_view text, std::size_t columns, std::string_view mark = {});
