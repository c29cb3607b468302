// SPDX-License-Identifier: MIT
#include "generate/file_choices.h"

#include <utility>

#include "text/safe_text.h"

namespace moonsheet {
namespace {

const CalendarNaming& NamingOf(CalendarKind calendar) {
  for (const CalendarNaming& naming : kCalendarNamings) {
    if (naming.calendar == calendar) {
      return naming;
    }
  }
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

GenerateOptions OptionsForFileChoices(FileChoices choices) {
  GenerateOptions options;
  options.calendar = choices.calendar;
  options.family.anniversaries = std::move(choices.anniversaries);
  options.family.anniversariesGiven = choices.anniversariesGiven;
  options.family.holidays = choices.holidays;
  options.family.terms = choices.terms;
  options.family.markLeap = choices.markLeap;
  options.family.reminders = std::move(choices.reminders);
  options.family.reminderMinute = choices.reminderMinute;
  options.family.dayMarkers = choices.dayMarkers;
  options.outputDirectory = std::move(choices.outputDirectory);
  return options;
}

std::string ReminderTimeProblem(std::string_view time, Language language) {
  if (language == Language::English) {
    return "--remind-at takes a time of day, 00:00 to 23:59 (for example 18:00): " + SafeText(time);
  }
  return "--remind-at에는 알림 시각을 00:00부터 23:59까지(예: 18:00) 씁니다: " + SafeText(time);
}

std::string ReminderListProblem(std::string_view list, Language language) {
  const std::string most = std::to_string(kMaxReminderDays);
  const std::string count = std::to_string(kMaxReminders);
  if (language == Language::English) {
    return "--remind takes days before the event, 0 to " + most + ", at most " + count +
           " (for example 7,1), or none: " + SafeText(list);
  }
  return "--remind에는 며칠 전인지를 0부터 " + most + "까지 " + count +
         "개까지(예: 7,1), 또는 없음(none)을 씁니다: " + SafeText(list);
}

std::string DayListProblem(std::string_view list, Language language) {
  if (language == Language::English) {
    return "--days takes lunar days 1 to 30 and last, comma-separated (for example "
           "1,15,last), or none: " +
           SafeText(list);
  }
  return "--days에는 음력 날 1~30과 말일(last)을 쉼표로 나누어(예: 1,15,말일), 또는 없음(none)을 "
         "씁니다: " +
         SafeText(list);
}

}  // namespace moonsheet
