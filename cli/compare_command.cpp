// SPDX-License-Identifier: MIT
// compare: the months where the model and the official calendar differ.
#include <optional>
#include <string>

#include "calendar/date_conversion.h"
#include "calendar/official_source.h"
#include "cli/command_support.h"
#include "cli/commands.h"
#include "generate/file_choices.h"
#include "generate/year_range.h"

namespace moonsheet::cli {

// compare: the months of the model that the official calendar has otherwise.
int RunCompare(const CommandLine& line) {
  // Only the years that both calendars serve can be compared: the official one's.
  if (const std::optional<YearRangeProblem> problem =
          CheckYearRange(CalendarKind::Official, line.startYear, line.endYear, RunLanguage())) {
    PrintLine(problem->message);
    return kExitUsage;
  }
  int exitStatus = kExitUsage;
  const auto official = OpenCalendar(CalendarKind::Official, line.choices.threads, exitStatus);
  if (!official) {
    return exitStatus;
  }
  const auto model = OpenCalendar(CalendarKind::Model, line.choices.threads, exitStatus);
  if (!model) {
    return exitStatus;
  }
  const CalendarComparison comparison =
      CompareCalendars(*model, CalendarWord(CalendarKind::Model, RunLanguage()), *official,
                       CalendarWord(CalendarKind::Official, RunLanguage()), line.startYear,
                       line.endYear, RunLanguage());
  for (const std::string& text : comparison.monthLines) {
    PrintLine(text);
  }
  PrintLine(comparison.summary);
  return kExitWritten;
}

}  // namespace moonsheet::cli
