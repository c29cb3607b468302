// SPDX-License-Identifier: MIT
// The characters of outside text, one code point at a time: decoding UTF-8,
// the characters a name may not hold, and a line's column.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace moonsheet {

// One code point decoded from UTF-8 and the bytes it took.
struct DecodedCharacter {
  char32_t codePoint;
  std::size_t length;  // 1 to 4
};

// The code point that starts at offset, when the bytes there are well-formed
// UTF-8 (no overlong forms, surrogates or code points past U+10FFFF).
std::optional<DecodedCharacter> DecodeUtf8At(std::string_view text, std::size_t offset);

// The byte offset of the first byte that does not start well-formed UTF-8;
// nothing when the whole text is UTF-8.
std::optional<std::size_t> FirstInvalidUtf8(std::string_view text);

// True for the characters a name may not hold:
//  - the C0 controls but tab, DEL, and the C1 controls U+0080 to U+009F;
//  - the line and paragraph separators U+2028 and U+2029, where some
//    readers split lines;
//  - the format characters that reorder or hide text: the bidirectional
//    marks, embeddings, overrides and isolates (U+061C, U+200E, U+200F,
//    U+202A to U+202E, U+2066 to U+2069).
// Every other Unicode scalar value is accepted.
bool IsRefusedNameCharacter(char32_t codePoint);

// The byte offset of the first character of the UTF-8 text that a name may
// not hold; nothing when every character is accepted.
std::optional<std::size_t> FirstRefusedNameCharacter(std::string_view utf8);

// The column, counted in characters from 1, of the byte offset in the line;
// bytes that are not UTF-8 count one column each.
std::size_t ColumnAt(std::string_view line, std::size_t offset);

}  // namespace moonsheet
