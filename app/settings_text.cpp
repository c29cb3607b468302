// SPDX-License-Identifier: MIT
#include "app/settings_text.h"

#include <cstddef>

namespace moonsheet {
namespace {

constexpr char kEscape = '\\';
constexpr char kSeparator = '=';

void AppendEscaped(std::string& out, std::string_view text) {
  for (const char c : text) {
    switch (c) {
      case kEscape:
      case kSeparator:
        out += kEscape;
        out += c;
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
}

// The text of an escaped field, or nothing when an escape is unknown or cut.
std::optional<std::string> Unescaped(std::string_view field) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] != kEscape) {
      out += field[i];
      continue;
    }
    if (++i == field.size()) {
      return std::nullopt;
    }
    switch (field[i]) {
      case kEscape:
      case kSeparator:
        out += field[i];
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      default:
        return std::nullopt;
    }
  }
  return out;
}

// Where the key ends: the first = that no escape precedes.
std::optional<std::size_t> SeparatorOf(std::string_view line) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == kEscape) {
      ++i;
    } else if (line[i] == kSeparator) {
      return i;
    }
  }
  return std::nullopt;
}

}  // namespace

std::string SettingsText(const SettingPairs& settings) {
  std::string text(kSettingsTextHeader);
  text += '\n';
  for (const auto& [key, value] : settings) {
    AppendEscaped(text, key);
    text += kSeparator;
    AppendEscaped(text, value);
    text += '\n';
  }
  return text;
}

std::optional<SettingPairs> ParseSettingsText(std::string_view text) {
  const std::size_t headerEnd = text.find('\n');
  if (headerEnd == std::string_view::npos || text.substr(0, headerEnd) != kSettingsTextHeader) {
    return std::nullopt;
  }
  SettingPairs settings;
  std::string_view rest = text.substr(headerEnd + 1);
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    if (end == std::string_view::npos) {
      return std::nullopt;  // the last line was cut
    }
    const std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end + 1);
    const std::optional<std::size_t> separator = SeparatorOf(line);
    if (!separator) {
      return std::nullopt;
    }
    std::optional<std::string> key = Unescaped(line.substr(0, *separator));
    std::optional<std::string> value = Unescaped(line.substr(*separator + 1));
    if (!key || !value) {
      return std::nullopt;
    }
    settings.emplace_back(std::move(*key), std::move(*value));
  }
  return settings;
}

}  // namespace moonsheet
