// SPDX-License-Identifier: MIT
// Reading a field of outside text, the same way in every front end: blanks
// around it dropped, a whole number read whole, a UTF-8 path made a path.
#pragma once

#include <charconv>
#include <concepts>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace moonsheet {

// The text without the spaces and tabs at its start and end.
constexpr std::string_view TrimBlanks(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && blank(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

// The whole text as a decimal number of the type: digits after an optional
// minus sign (for a signed type), nothing before or after them. Empty when
// the text is anything else or the number does not fit the type.
template <std::integral Integer>
std::optional<Integer> ParseWholeNumber(std::string_view text) {
  Integer value{};
  const char* const end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end) {
    return std::nullopt;
  }
  return value;
}

// The path of a UTF-8 name, in the file system's encoding (wide characters
// on Windows).
inline std::filesystem::path PathFromUtf8(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

}  // namespace moonsheet
