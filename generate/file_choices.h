// SPDX-License-Identifier: MIT
// What a user chooses for a file beside its years, as moonsheet-cli's options
// and the dialog's controls both offer it, and the generate command's options
// those choices make: one place, so that both programs write the same bytes
// for the same choices and refuse a bad list with the same words.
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
// settings, the server's JSON, the page's form, --calendar) and its label in
// the texts and the files (an anniversary's description).
struct CalendarNaming {
  CalendarKind calendar;
  std::string_view name;
  std::string_view label;
};
inline constexpr std::array<CalendarNaming, 2> kCalendarNamings = {{
    {CalendarKind::Official, "official", kOfficialCalendarLabel},
    {CalendarKind::Model, "model", kModelCalendarLabel},
}};

// The calendar's name ("official", "model") and label ("공식 음력", "모델 음력").
std::string_view CalendarName(CalendarKind calendar);
std::string_view CalendarLabel(CalendarKind calendar);
// The calendar of that name; empty for any other text.
std::optional<CalendarKind> CalendarNamed(std::string_view name);

struct FileChoices {
  CalendarKind calendar = CalendarKind::Official;  // --calendar; the official one by default
  std::vector<Anniversary> anniversaries;          // --event, --events, the family table
  // Anniversaries were given, even when none was read (an events file of
  // comments only): the file is a family file all the same.
  bool anniversariesGiven = false;
  bool holidays = false;                            // --holidays
  bool terms = false;                               // --terms
  bool markLeap = false;                            // --mark-leap
  std::vector<int32_t> reminders;                   // --remind
  int32_t reminderMinute = kDefaultReminderMinute;  // --remind-at, minutes after midnight
  DayMarkerChoice dayMarkers;                       // --days
  std::filesystem::path outputDirectory;            // --output; empty: the current directory
};

// The generate command's options for the choices; everything else (the
// library, the language, threads, progress) keeps its default for the caller
// to set.
GenerateOptions OptionsForFileChoices(FileChoices choices);

// What is wrong with a reminder list (--remind) or a day list (--days) that
// ParseReminderList or ParseDayMarkerList does not read, naming the list.
std::string ReminderListProblem(std::string_view list, Language language);
std::string DayListProblem(std::string_view list, Language language);
// What is wrong with a time of day of --remind-at that ParseTimeOfDay does not read.
std::string ReminderTimeProblem(std::string_view time, Language language);

}  // namespace moonsheet
