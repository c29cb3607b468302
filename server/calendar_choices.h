// SPDX-License-Identifier: MIT
// A stored calendar's choices as the API takes them: one JSON object with
// the family rows in the events file's syntax and the fields of the command
// line's options, read by the one reader of choices (generate/choice_texts.h)
// and refused with its messages, which name the JSON fields.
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

// How deep the body's JSON may nest; the choices need two levels.
inline constexpr std::size_t kMaxJsonDepth = 8;

// The choices as given (after checking), which the API stores and returns.
struct CalendarChoices {
  CalendarKind calendar = CalendarKind::Official;
  std::vector<std::string> rows;  // events-file lines
  bool holidays = false;
  bool terms = false;
  bool markLeap = false;
  // Each as given; absent when it is not given, left empty too.
  std::optional<std::string> days;      // the day markers; absent: the default markers
  std::optional<std::string> remind;    // the reminders; absent: none
  std::optional<std::string> remindAt;  // HH:MM; absent: 09:00
  // The calendar's name, as the reader of choices read it; absent: the
  // default name (kDefaultCalendarName).
  std::optional<std::string> name;
};

// What is wrong, and the field it concerns ("rows[2]"; empty: the body).
struct ChoicesProblem {
  std::string message;
  std::string field;
};

// Reads and checks the body. On success fills choices, and file with the
// reader's choices of them.
std::optional<ChoicesProblem> ReadChoices(std::string_view body, Language language,
                                          CalendarChoices& choices, FileChoices& file);

// The choices as the JSON object the API stores and returns; version, when
// given, is added as "version".
std::string ChoicesJson(const CalendarChoices& choices, std::optional<int64_t> version = {});

}  // namespace moonsheet::server
