// SPDX-License-Identifier: MIT
// today: today's lunar date with the year's name, and the next family days.
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "cli/command_support.h"
#include "cli/commands.h"
#include "family_days/today.h"

namespace moonsheet::cli {

// today: today's solar and lunar date with the year's 간지 name and 띠, then
// the next day of each anniversary and holiday within a year.
int RunToday(const CommandLine& line) {
  const std::optional<FileChoices> choices = ReadFileChoices(line);
  if (!choices) {
    return kExitUsage;
  }
  const FamilyDayOptions& family = choices->family;
  const std::optional<SolarDate> today = Today(line);
  if (!today) {
    return kExitUsage;
  }
  int exitStatus = kExitUsage;
  const auto calendar = OpenCalendar(line.choices.calendar, 1, exitStatus);
  if (!calendar) {
    return exitStatus;
  }
  DateConverter converter = Converter(*calendar, line.choices.calendar);
  const auto lines = TodayLines(*calendar, converter, *today, family, RunLanguage());
  if (const auto* refusal = std::get_if<std::string>(&lines)) {
    ReportError(*refusal);
    return kExitUsage;
  }
  for (const std::string& text : std::get<std::vector<std::string>>(lines)) {
    PrintLine(text);
  }
  return kExitWritten;
}

}  // namespace moonsheet::cli
