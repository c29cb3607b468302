// SPDX-License-Identifier: MIT
#include "text/language.h"

namespace moonsheet {
namespace {

// The prefix of an English locale name (en, en_US.UTF-8, en_GB).
constexpr std::string_view kEnglishPrefix = "en";

}  // namespace

// One pass over the pattern, and inserted text is not scanned again, so an argument that contains
// "%d" appears as it is. There is no escape: "%%d" with "5" gives "%5".
std::string FormatText(std::string_view pattern,
                       std::initializer_list<std::string_view> arguments) {
  std::string text;
  text.reserve(pattern.size() + 16);
  auto argument = arguments.begin();
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const bool isPlaceholder = pattern[i] == '%' && i + 1 < pattern.size() &&
                               (pattern[i + 1] == 'd' || pattern[i + 1] == 's');
    // Once the arguments run out, placeholders are copied unchanged: "%s: %d" with only "a" gives
    // "a: %d". Surplus arguments are ignored.
    if (isPlaceholder && argument != arguments.end()) {
      text += *argument++;
      ++i;
    } else {
      text += pattern[i];
    }
  }
  return text;
}

Language LanguageFromLocale(const char* lcAll, const char* lcMessages, const char* lang) {
  for (const char* value : {lcAll, lcMessages, lang}) {
    // An empty value counts as unset, but any other decides at once: LC_ALL=C gives Korean even
    // when LANG is en_US.
    if (value != nullptr && *value != '\0') {
      return std::string_view(value).starts_with(kEnglishPrefix) ? Language::English
                                                                 : Language::Korean;
    }
  }
  return Language::Korean;
}

}  // namespace moonsheet
