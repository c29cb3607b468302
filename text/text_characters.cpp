// SPDX-License-Identifier: MIT
#include "text/text_characters.h"

namespace moonsheet {
namespace {

constexpr char32_t kLastCodePoint = 0x10FFFF;
constexpr char32_t kFirstSurrogate = 0xD800;
constexpr char32_t kLastSurrogate = 0xDFFF;

// Characters a name may not hold, as inclusive ranges of code points.
struct CodePointRange {
  char32_t first;
  char32_t last;
};
// Tab, 0x09, falls in the gap between the first two ranges, so it is accepted here and SafeText
// has to test for it separately.
constexpr CodePointRange kRefusedNameCharacters[] = {
    {0x0000, 0x0008},  // C0 controls before tab
    {0x000A, 0x001F},  // C0 controls after tab
    {0x007F, 0x009F},  // DEL and the C1 controls
    {0x061C, 0x061C},  // Arabic letter mark
    {0x200E, 0x200F},  // left-to-right and right-to-left marks
    {0x2028, 0x2029},  // line and paragraph separators
    {0x202A, 0x202E},  // bidirectional embeddings and overrides
    {0x2066, 0x2069},  // bidirectional isolates
};

}  // namespace

std::optional<DecodedCharacter> DecodeUtf8At(std::string_view text, std::size_t offset) {
  if (offset >= text.size()) {
    return std::nullopt;
  }
  const auto lead = static_cast<unsigned char>(text[offset]);
  std::size_t length = 0;
  char32_t codePoint = 0;
  char32_t smallest = 0;  // below this the sequence is an overlong form
  if (lead < 0x80) {
    return DecodedCharacter{lead, 1};
  } else if ((lead & 0xE0U) == 0xC0U) {
    // The lead byte's low bits start the value; smallest is the first code point that needs this
    // length, so C0 AF, which decodes to 0x2F, fails the check against 0x80 below.
    length = 2, codePoint = lead & 0x1FU, smallest = 0x80;
  } else if ((lead & 0xF0U) == 0xE0U) {
    length = 3, codePoint = lead & 0x0FU, smallest = 0x800;
  } else if ((lead & 0xF8U) == 0xF0U) {
    length = 4, codePoint = lead & 0x07U, smallest = 0x10000;
  } else {
    // A continuation byte (0x80 to 0xBF) or a lead of 0xF8 and up starts no character.
    return std::nullopt;
  }
  // Checked before the loop reads on, so a sequence cut off by the end of the text is refused, not
  // read past.
  if (offset + length > text.size()) {
    return std::nullopt;
  }
  for (std::size_t k = 1; k < length; ++k) {
    const auto byte = static_cast<unsigned char>(text[offset + k]);
    if ((byte & 0xC0U) != 0x80U) {
      return std::nullopt;
    }
    // Each continuation byte adds six bits: E2 80 A6 goes from 0x2 to 0x80 to 0x2026.
    codePoint = (codePoint << 6U) | (byte & 0x3FU);
  }
  if (codePoint < smallest || codePoint > kLastCodePoint ||
      (codePoint >= kFirstSurrogate && codePoint <= kLastSurrogate)) {
    return std::nullopt;
  }
  return DecodedCharacter{codePoint, length};
}

std::optional<std::size_t> FirstInvalidUtf8(std::string_view text) {
  std::size_t offset = 0;
  while (offset < text.size()) {
    const std::optional<DecodedCharacter> character = DecodeUtf8At(text, offset);
    if (!character) {
      return offset;
    }
    offset += character->length;
  }
  return std::nullopt;
}

bool IsRefusedNameCharacter(char32_t codePoint) {
  for (const CodePointRange& range : kRefusedNameCharacters) {
    if (codePoint >= range.first && codePoint <= range.last) {
      return true;
    }
  }
  return false;
}

std::optional<std::size_t> FirstRefusedNameCharacter(std::string_view utf8) {
  std::size_t offset = 0;
  while (offset < utf8.size()) {
    const std::optional<DecodedCharacter> character = DecodeUtf8At(utf8, offset);
    // Malformed bytes count as refused too; testing for them first keeps the empty optional from
    // being dereferenced.
    if (!character || IsRefusedNameCharacter(character->codePoint)) {
      return offset;
    }
    offset += character->length;
  }
  return std::nullopt;
}

std::size_t ColumnAt(std::string_view line, std::size_t offset) {
  std::size_t column = 1;
  std::size_t at = 0;
  // An offset inside a character gives the column after it: with é at the start of the line,
  // offsets 1 and 2 both give column 2. An offset past the end gives the column after the last
  // character.
  while (at < offset && at < line.size()) {
    const std::optional<DecodedCharacter> character = DecodeUtf8At(line, at);
    at += character ? character->length : 1;
    ++column;
  }
  return column;
}

}  // namespace moonsheet
