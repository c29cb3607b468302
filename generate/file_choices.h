// SPDX-License-Identifier: MIT
// The names of the calendars as choices write them, and the generate
// command's options that a file's choices (FileChoices, read from the texts
// the user typed by choice_texts.h) make: one place, so that every front end
// writes the same bytes for the same choices.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "family_days/family_days.h"
#include "generate/generate_calendar.h"
#include "generate/message_texts.h"

namespace moonsheet {

// Each calendar's name where choices are written as text (the dialog's
// settings, the server's JSON, the page's form, --calendar), the Korean word
// a typed choice may give instead (--calendar=공식), and its label in the
// texts and the files (an anniversary's description).
struct CalendarNaming {
  CalendarKind calendar;
  std::string_view name;
  std::string_view word;
  std::string_view label;
};
inline constexpr std::array<CalendarNaming, 2> kCalendarNamings = {{
    {CalendarKind::Official, "official", "공식", kOfficialCalendarLabel},
    {CalendarKind::Model, "model", "모델", kModelCalendarLabel},
}};

// The calendar's name ("official", "model") and label ("공식 음력", "모델 음력").
std::string_view CalendarName(CalendarKind calendar);
std::string_view CalendarLabel(CalendarKind calendar);
// The calendar's word in the language: its name in English, 공식 or 모델 in Korean.
std::string_view CalendarWord(CalendarKind calendar, Language language);
// The calendar of that name; empty for any other text.
std::optional<CalendarKind> CalendarNamed(std::string_view name);

// The generate command's options for the choices (which GenerateOptions
// holds); everything else (the library, the language, progress) keeps its
// default for the caller to set.
GenerateOptions OptionsForFileChoices(FileChoices choices);

}  // namespace moonsheet
