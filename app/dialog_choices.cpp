// SPDX-License-Identifier: MIT
#include "app/dialog_choices.h"

#include <algorithm>
#include <array>

#include "app/dialog_texts.h"
#include "generate/file_choices.h"
#include "text/text_reading.h"

namespace moonsheet {
namespace {

// The words of an events line (see family_days.h).
constexpr std::string_view kLeapMark = "윤";
constexpr std::string_view kEveOption = "/전날";
constexpr std::string_view kRemindersOption = "/알림:";
constexpr std::string_view kBornOption = "/생년:";
constexpr std::string_view kDiedOption = "/별세:";
constexpr std::string_view kNoReminders = "없음";

// Stand-ins that keep a row on its own line and its options its own (see
// EventsLine); both are refused where they stand.
constexpr char kLineBreakStandIn = '\v';
constexpr char kSlashStandIn = ';';

// The setting keys and values.
constexpr std::string_view kCalendarKey = "calendar";
constexpr std::string_view kHolidaysKey = "holidays";
constexpr std::string_view kTermsKey = "terms";
constexpr std::string_view kMarkLeapKey = "markLeap";
constexpr std::string_view kDaysKey = "days";
constexpr std::string_view kRemindKey = "remind";
constexpr std::string_view kRemindAtKey = "remindAt";
constexpr std::string_view kFolderKey = "folder";
constexpr std::string_view kFamilyCountKey = "family/count";
constexpr std::string_view kTrue = "true";
constexpr std::string_view kFalse = "false";
// The keys of a family row, after family/N/.
constexpr std::array<std::string_view, 6> kFamilyFields = {"name", "month", "day",
                                                           "leap", "eve",   "reminders"};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string FamilyKey(std::size_t row, std::string_view field) {
  return "family/" + std::to_string(row + 1) + "/" + std::string(field);
}

std::string FlagValue(bool flag) { return std::string(flag ? kTrue : kFalse); }

// A kept flag; unreadable or missing keeps `flag` as it is.
void ReadFlag(const SettingLookup& lookup, std::string_view key, bool& flag) {
  const std::optional<std::string> value = lookup(key);
  if (value == kTrue) {
    flag = true;
  } else if (value == kFalse) {
    flag = false;
  }
}

void ReadText(const SettingLookup& lookup, std::string_view key, std::string& text) {
  if (std::optional<std::string> value = lookup(key)) {
    text = std::move(*value);
  }
}

template <typename Integer>
void ReadInteger(const SettingLookup& lookup, std::string_view key, Integer& number) {
  if (const std::optional<std::string> value = lookup(key)) {
    if (const std::optional<Integer> read = ParseWholeNumber<Integer>(*value)) {
      number = *read;
    }
  }
}

}  // namespace

std::string EventsLine(const FamilyRow& row) {
  std::string line = row.leap ? std::string(kLeapMark) : std::string();
  line += std::to_string(row.month) + "." + std::to_string(row.day);
  if (row.eve) {
    line += kEveOption;
  }
  const auto addOption = [&line](std::string_view option, std::string_view value) {
    if (TrimBlanks(value).empty()) {
      return;
    }
    line += option;
    for (const char c : value) {
      if (!IsBlank(c)) {
        line += c == '/' ? kSlashStandIn : c;
      }
    }
  };
  addOption(kBornOption, row.born);
  addOption(kDiedOption, row.died);
  addOption(kRemindersOption, row.reminders);
  line += ' ';
  for (const char c : row.name) {
    line += c == '\n' || c == '\r' ? kLineBreakStandIn : c;
  }
  return line;
}

std::string EventsFileText(const std::vector<FamilyRow>& rows) {
  std::string text;
  for (const FamilyRow& row : rows) {
    text += EventsLine(row);
    text += '\n';
  }
  return text;
}

std::string_view FamilyListSource(Language language) {
  return language == Language::English ? "family list" : "가족 목록";
}

std::variant<std::vector<Anniversary>, ChoicesProblem> AnniversariesOfRows(
    const std::vector<FamilyRow>& rows, Language language) {
  std::vector<Anniversary> anniversaries;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Each row on its own, after as many empty lines as rows before it: its
    // message names the line the row has in the saved file.
    const std::string text = std::string(i, '\n') + EventsLine(rows[i]);
    if (const std::optional<AnniversaryProblem> problem =
            ParseEventsText(text, FamilyListSource(language), anniversaries, language)) {
      return ChoicesProblem{problem->message, i};
    }
  }
  return anniversaries;
}

FamilyRow RowOfAnniversary(const Anniversary& anniversary) {
  FamilyRow row{anniversary.name, anniversary.month, anniversary.day,
                anniversary.leap, anniversary.eve,   {}};
  if (anniversary.reminders) {
    if (anniversary.reminders->empty()) {
      row.reminders = kNoReminders;
    }
    for (const int32_t days : *anniversary.reminders) {
      if (!row.reminders.empty()) {
        row.reminders += ',';
      }
      row.reminders += std::to_string(days);
    }
    if (anniversary.reminderMinute && !anniversary.reminders->empty()) {
      row.reminders += '@' + FormatTimeOfDay(*anniversary.reminderMinute);
    }
  }
  if (anniversary.bornYear) {
    row.born = std::to_string(*anniversary.bornYear);
  }
  if (anniversary.diedYear) {
    row.died = std::to_string(*anniversary.diedYear);
  }
  return row;
}

std::variant<std::vector<FamilyRow>, ChoicesProblem> ParseFamilyRows(std::string_view text,
                                                                     std::string_view source,
                                                                     Language language) {
  std::vector<Anniversary> anniversaries;
  if (const std::optional<AnniversaryProblem> problem =
          ParseEventsText(text, source, anniversaries, language)) {
    return ChoicesProblem{problem->message, std::nullopt};
  }
  std::vector<FamilyRow> rows;
  rows.reserve(anniversaries.size());
  std::transform(anniversaries.begin(), anniversaries.end(), std::back_inserter(rows),
                 RowOfAnniversary);
  return rows;
}

std::variant<GenerateOptions, ChoicesProblem> OptionsForChoices(const DialogChoices& choices,
                                                                Language language) {
  auto anniversaries = AnniversariesOfRows(choices.family, language);
  if (auto* problem = std::get_if<ChoicesProblem>(&anniversaries)) {
    return std::move(*problem);
  }
  FileChoices file;
  file.calendar = choices.calendar;
  file.anniversaries = std::get<std::vector<Anniversary>>(std::move(anniversaries));
  // A family list of rows is an events file given; none is no events at all.
  file.anniversariesGiven = !choices.family.empty();
  file.holidays = choices.holidays;
  file.terms = choices.terms;
  file.markLeap = choices.markLeap;
  if (const std::string_view list = TrimBlanks(choices.reminders); !list.empty()) {
    std::optional<std::vector<int32_t>> reminders = ParseReminderList(list);
    if (!reminders) {
      return ChoicesProblem{ReminderListProblem(list, language), std::nullopt};
    }
    file.reminders = std::move(*reminders);
  }
  if (const std::string_view time = TrimBlanks(choices.remindAt); !time.empty()) {
    const std::optional<int32_t> minute = ParseTimeOfDay(time);
    if (!minute) {
      return ChoicesProblem{ReminderTimeProblem(time, language), std::nullopt};
    }
    file.reminderMinute = *minute;
  }
  if (const std::string_view list = TrimBlanks(choices.dayMarkers); !list.empty()) {
    const std::optional<DayMarkerChoice> days = ParseDayMarkerList(list);
    if (!days) {
      return ChoicesProblem{DayListProblem(list, language), std::nullopt};
    }
    file.dayMarkers = *days;
  }
  file.outputDirectory = PathFromUtf8(choices.folder);
  return OptionsForFileChoices(std::move(file));
}

std::vector<std::pair<std::string, std::string>> SettingsOfChoices(const DialogChoices& choices) {
  std::vector<std::pair<std::string, std::string>> settings = {
      {std::string(kCalendarKey), std::string(CalendarName(choices.calendar))},
      {std::string(kHolidaysKey), FlagValue(choices.holidays)},
      {std::string(kTermsKey), FlagValue(choices.terms)},
      {std::string(kMarkLeapKey), FlagValue(choices.markLeap)},
      {std::string(kDaysKey), choices.dayMarkers},
      {std::string(kRemindKey), choices.reminders},
      {std::string(kRemindAtKey), choices.remindAt},
      {std::string(kFolderKey), choices.folder},
      {std::string(kFamilyCountKey), std::to_string(choices.family.size())},
  };
  for (std::size_t i = 0; i < choices.family.size(); ++i) {
    const FamilyRow& row = choices.family[i];
    settings.emplace_back(FamilyKey(i, "name"), row.name);
    settings.emplace_back(FamilyKey(i, "month"), std::to_string(row.month));
    settings.emplace_back(FamilyKey(i, "day"), std::to_string(row.day));
    settings.emplace_back(FamilyKey(i, "leap"), FlagValue(row.leap));
    settings.emplace_back(FamilyKey(i, "eve"), FlagValue(row.eve));
    settings.emplace_back(FamilyKey(i, "reminders"), row.reminders);
    settings.emplace_back(FamilyKey(i, "born"), row.born);
    settings.emplace_back(FamilyKey(i, "died"), row.died);
  }
  return settings;
}

KeptChoices ChoicesFromSettings(const SettingLookup& lookup) {
  DialogChoices choices;
  if (const std::optional<std::string> name = lookup(kCalendarKey)) {
    choices.calendar = CalendarNamed(*name).value_or(choices.calendar);
  }
  ReadFlag(lookup, kHolidaysKey, choices.holidays);
  ReadFlag(lookup, kTermsKey, choices.terms);
  ReadFlag(lookup, kMarkLeapKey, choices.markLeap);
  ReadText(lookup, kDaysKey, choices.dayMarkers);
  ReadText(lookup, kRemindKey, choices.reminders);
  ReadText(lookup, kRemindAtKey, choices.remindAt);
  ReadText(lookup, kFolderKey, choices.folder);
  const std::optional<std::string> countText = lookup(kFamilyCountKey);
  const std::optional<std::size_t> count =
      countText ? ParseWholeNumber<std::size_t>(*countText) : std::optional<std::size_t>(0);
  if (!count) {
    return {DialogChoices{}, std::string(kKeptFamilyDamagedText), false};
  }
  if (*count > kMaxFamilyRows) {
    return {DialogChoices{},
            FormatText(kKeptFamilyTooLongText,
                       {std::to_string(*count), std::to_string(kMaxFamilyRows)}),
            true};
  }
  for (std::size_t i = 0; i < *count; ++i) {
    if (std::none_of(kFamilyFields.begin(), kFamilyFields.end(), [&](std::string_view field) {
          return lookup(FamilyKey(i, field)).has_value();
        })) {
      return {DialogChoices{}, std::string(kKeptFamilyDamagedText), false};
    }
    FamilyRow row;
    ReadText(lookup, FamilyKey(i, "name"), row.name);
    ReadInteger(lookup, FamilyKey(i, "month"), row.month);
    ReadInteger(lookup, FamilyKey(i, "day"), row.day);
    ReadFlag(lookup, FamilyKey(i, "leap"), row.leap);
    ReadFlag(lookup, FamilyKey(i, "eve"), row.eve);
    ReadText(lookup, FamilyKey(i, "reminders"), row.reminders);
    ReadText(lookup, FamilyKey(i, "born"), row.born);
    ReadText(lookup, FamilyKey(i, "died"), row.died);
    choices.family.push_back(std::move(row));
  }
  return {std::move(choices), {}, false};
}

}  // namespace moonsheet
