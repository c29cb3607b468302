// SPDX-License-Identifier: MIT
#include "text/language.h"

namespace moonsheet {

std::string FormatText(std::string_view pattern,
                       std::initializer_list<std::string_view> arguments) {
  std::string text;
  text.reserve(pattern.size() + 16);
  auto argument = arguments.begin();
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const bool isPlaceholder = pattern[i] == '%' && i + 1 < pattern.size() &&
                               (pattern[i + 1] == 'd' || pattern[i + 1] == 's');
    if (isPlaceholder && argument != arguments.end()) {
      text += *argument++;
      ++i;
    } else {
      text += pattern[i];
    }
  }
  return text;
}

}  // namespace moonsheet
