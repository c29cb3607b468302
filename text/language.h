// SPDX-License-Identifier: MIT
// The language of a run's messages, and the one way their patterns are
// filled. The programs ship one small catalog of their own, each text in
// both languages, on every platform alike; each room keeps the texts it shows.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace moonsheet {

// The language of a run's texts.
enum class Language {
  Korean,   // the default
  English,  // when the locale asks for it
};

// Replaces each %d and %s of the pattern, from left to right, by the next
// argument; any other character, % included, is copied as it is.
std::string FormatText(std::string_view pattern, std::initializer_list<std::string_view> arguments);

// The locale variables in the order they decide (LC_ALL, LC_MESSAGES, LANG):
// the first that is set and not empty gives English when it begins with
// "en", Korean otherwise; Korean when none is set.
Language LanguageFromLocale(const char* lcAll, const char* lcMessages, const char* lang);

}  // namespace moonsheet
