// SPDX-License-Identifier: MIT
#include "npm/package_choices.h"

#include <string_view>
#include <utility>

#include "family_days/event_texts.h"
#include "family_days/events_file.h"
#include "family_days/option_lists.h"

namespace moonsheet::npm {
namespace {

// The rows' name in messages and fields: "rows:3:1: …", "rows[2]".
constexpr std::string_view kRowsField = "rows";

// Parses the rows one at a time, handing the same list to the parser for each, and stops at the
// first row refused. The list may then already hold earlier rows, so it is of use only when
// nullopt comes back.
std::optional<ChoicesProblem> ReadRows(const std::vector<std::string>& rows, Language language,
                                       std::vector<Anniversary>& anniversaries) {
  // Checked before any row is parsed; exactly kMaxFamilyRows rows still pass.
  if (rows.size() > kMaxFamilyRows) {
    return ChoicesProblem{
        FormatText(EventTextsFor(language).tooManyRows, {std::to_string(kMaxFamilyRows)}),
        std::string(kRowsField)};
  }
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (ParseEventsText(rows[i], kRowsField, anniversaries, language)) {
      // Told at the row's own line, as an events file of these rows tells it.
      std::vector<Anniversary> ignored;
      const std::optional<AnniversaryProblem> atLine =
          ParseEventsText(std::string(i, '\n') + rows[i], kRowsField, ignored, language);
      return ChoicesProblem{atLine ? atLine->message : std::string(),
                            std::string(kRowsField) + "[" + std::to_string(i) + "]"};
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<ChoicesProblem> ReadPackageChoices(const PackageChoices& given, Language language,
                                                 FileChoices& choices) {
  // Clears what an earlier call left, so a choice not given keeps the default of FileChoices.
  // After a problem, the choices read before it stay set.
  choices = {};
  choices.calendar = given.calendar;
  if (given.rows) {
    choices.anniversariesGiven = true;
    if (auto problem = ReadRows(*given.rows, language, choices.anniversaries)) {
      return problem;
    }
  }
  choices.holidays = given.holidays;
  choices.terms = given.terms;
  choices.markLeap = given.markLeap;
  // Only an absent text skips the parser; an empty one is still parsed, here and for the two
  // reminder texts below.
  if (given.days) {
    const std::optional<DayMarkerChoice> days = ParseDayMarkerList(*given.days);
    if (!days) {
      return ChoicesProblem{DayListProblem(*given.days, language), "days"};
    }
    choices.dayMarkers = *days;
  }
  if (given.remind) {
    std::optional<std::vector<int32_t>> reminders = ParseReminderList(*given.remind);
    if (!reminders) {
      return ChoicesProblem{ReminderListProblem(*given.remind, language), "remind"};
    }
    choices.reminders = std::move(*reminders);
  }
  if (given.remindAt) {
    const std::optional<int32_t> minute = ParseTimeOfDay(*given.remindAt);
    if (!minute) {
      return ChoicesProblem{ReminderTimeProblem(*given.remindAt, language), "remindAt"};
    }
    choices.reminderMinute = *minute;
  }
  return std::nullopt;
}

}  // namespace moonsheet::npm
