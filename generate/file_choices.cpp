// SPDX-License-Identifier: MIT
#include "generate/file_choices.h"

#include <utility>

namespace moonsheet {
namespace {

// Translates between calendar kinds and their texts through the one table kCalendarNamings, and
// wraps a file's choices in generate options. Name, label and word lookups go through NamingOf;
// CalendarNamed searches the other way, by exact match on the name column alone, so 공식 finds
// nothing.
const CalendarNaming& NamingOf(CalendarKind calendar) {
  for (const CalendarNaming& naming : kCalendarNamings) {
    if (naming.calendar == calendar) {
      return naming;
    }
  }
  // A kind without a row gets the first row, official.
  return kCalendarNamings.front();
}

}  // namespace

std::string_view CalendarName(CalendarKind calendar) { return NamingOf(calendar).name; }

std::string_view CalendarLabel(CalendarKind calendar) { return NamingOf(calendar).label; }

std::optional<CalendarKind> CalendarNamed(std::string_view name) {
  for (const CalendarNaming& naming : kCalendarNamings) {
    if (naming.name == name) {
      return naming.calendar;
    }
  }
  return std::nullopt;
}

std::string_view CalendarWord(CalendarKind calendar, Language language) {
  return language == Language::Korean ? NamingOf(calendar).word : NamingOf(calendar).name;
}

GenerateOptions OptionsForFileChoices(FileChoices choices) {
  GenerateOptions options;
  // Copied before the next line moves choices away; in the other order this would read a
  // moved-from value.
  options.calendarName = choices.calendarName;
  options.choices = std::move(choices);
  return options;
}

}  // namespace moonsheet
