// SPDX-License-Identifier: MIT
// compare: the months where the model and the official calendar differ.
#include <string>

#include "calendar/date_conversion.h"
#include "calendar/official_source.h"
#include "cli/command_support.h"
#include "cli/commands.h"

namespace moonsheet::cli {

// compare: the months of the model that the official calendar has otherwise.
int RunCompare(const CommandLine& line) {
  if (line.startYear > line.endYear) {
    PrintLine(FormatYearsText(Texts().firstAfterLast, line.startYear, line.endYear));
    return kExitUsage;
  }
  int exitStatus = kExitUsage;
  const auto official = OpenCalendar(CalendarKind::Official, line.threads, exitStatus);
  if (!official) {
    return exitStatus;
  }
  if (line.startYear < official->FirstYear() || line.endYear > official->LastYear()) {
    PrintLine(FormatYearsText(Texts().officialRange, line.startYear, line.endYear));
    return kExitUsage;
  }
  const auto model = OpenCalendar(CalendarKind::Model, line.threads, exitStatus);
  if (!model) {
    return exitStatus;
  }
  const CalendarComparison comparison =
      CompareCalendars(*model, Say("model", "모델"), *official, Say("official", "공식"),
                       line.startYear, line.endYear, RunLanguage());
  for (const std::string& text : comparison.monthLines) {
    PrintLine(text);
  }
  PrintLine(comparison.summary);
  return kExitWritten;
}

}  // namespace moonsheet::cli
