// SPDX-License-Identifier: MIT
#include "text/safe_text.h"

#include <optional>

#include "text/text_characters.h"

namespace moonsheet {
namespace {

// Marks where a text was cut.
constexpr std::string_view kEllipsis = "…";
constexpr char kHexDigits[] = "0123456789abcdef";
// Code points below this are written as \xNN, from it on as \uNNNN.
constexpr char32_t kFirstWideEscape = 0x100;

std::string Escape(char32_t value) {
  std::string escape = value < kFirstWideEscape ? "\\x" : "\\u";
  const int digits = value < kFirstWideEscape ? 2 : 4;
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) {
    escape += kHexDigits[(value >> static_cast<unsigned>(shift)) & 0xFU];
  }
  return escape;
}

}  // namespace

std::string SafeText(std::string_view text, std::size_t maxCharacters) {
  std::string safe;
  std::size_t offset = 0;
  std::size_t characters = 0;
  while (offset < text.size()) {
    // Tested before decoding, while text remains, so a text of exactly maxCharacters characters
    // gets no ellipsis.
    if (characters == maxCharacters) {
      safe += kEllipsis;
      break;
    }
    ++characters;
    const std::optional<DecodedCharacter> character = DecodeUtf8At(text, offset);
    if (!character) {
      safe += Escape(static_cast<unsigned char>(text[offset]));
      ++offset;
      continue;
    }
    const char32_t codePoint = character->codePoint;
    // Doubled so that a literal \x1b in the text cannot be mistaken for an escape written here.
    if (codePoint == '\\') {
      safe += "\\\\";
    } else if (codePoint == '\t' || IsRefusedNameCharacter(codePoint)) {
      safe += Escape(codePoint);
    } else {
      safe += text.substr(offset, character->length);
    }
    offset += character->length;
  }
  return safe;
}

}  // namespace moonsheet
