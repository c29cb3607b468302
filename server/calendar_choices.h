// SPDX-License-Identifier: MIT
// A stored calendar's choices as the API takes them: one JSON object with
// the family rows in the events file's syntax and the command line's
// options, checked with the command line's own parsers and refused with its
// own messages, and turned into the generate command's options.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "generate/file_choices.h"
#include "text/language.h"

namespace moonsheet::server {

// The longest calendar name, in characters.
inline constexpr std::size_t kMaxCalendarNameCharacters = 100;
// How deep the body's JSON may nest; the choices need two levels.
inline constexpr std::size_t kMaxJsonDepth = 8;

// The choices as given (after checking), which the API stores and returns.
struct CalendarChoices {
  CalendarKind calendar = CalendarKind::Official;
  std::vector<std::string> rows;  // events-file lines
  bool holidays = false;
  bool terms = false;
  bool markLeap = false;
  std::optional<std::string> days;      // --days; absent: the default markers
  std::optional<std::string> remind;    // --remind; absent: none
  std::optional<std::string> remindAt;  // --remind-at HH:MM; absent: 09:00
  std::optional<std::string> name;      // the calendar's name; absent: the calendar's own
};

// What is wrong, and the field it concerns ("rows[2]"; empty: the body).
struct ChoicesProblem {
  std::string message;
  std::string field;
};

// Reads and checks the body. On success fills choices and file (the
// command's choices of the same rows and options).
std::optional<ChoicesProblem> ReadChoices(std::string_view body, Language language,
                                          CalendarChoices& choices, FileChoices& file);

// The choices as the JSON object the API stores and returns; version, when
// given, is added as "version".
std::string ChoicesJson(const CalendarChoices& choices, std::optional<int64_t> version = {});

}  // namespace moonsheet::server
