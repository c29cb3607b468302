// SPDX-License-Identifier: MIT
#include "app/dialog_choices.h"

#include <algorithm>
#include <array>
#include <limits>

#include "app/dialog_texts.h"
#include "app/integer_scan.h"
#include "generate/choice_texts.h"
#include "generate/file_choices.h"
#include "text/text_reading.h"

namespace moonsheet {
namespace {

// The setting keys and values.
constexpr std::string_view kCalendarKey = "calendar";
// SettingsOfChoices writes under these keys and ChoicesFromSettings looks them up. After renaming
// one, the value kept by an earlier run counts as missing and the default applies.
constexpr std::string_view kHolidaysKey = "holidays";
constexpr std::string_view kTermsKey = "terms";
constexpr std::string_view kMarkLeapKey = "markLeap";
constexpr std::string_view kDaysKey = "days";
constexpr std::string_view kRemindKey = "remind";
constexpr std::string_view kRemindAtKey = "remindAt";
constexpr std::string_view kFolderKey = "folder";
constexpr std::string_view kFamilyCountKey = "family/count";
// Flags match these words exactly; "True" or "1" counts as unreadable.
constexpr std::string_view kTrue = "true";
constexpr std::string_view kFalse = "false";
// The keys of a family row, after family/N/.
constexpr std::array<std::string_view, 6> kFamilyFields = {"name", "month", "day",
                                                           "leap", "eve",   "reminders"};

std::string FamilyKey(std::size_t row, std::string_view field) {
  // Rows are 0-based in memory and 1-based in the keys: row 0 with "name" gives family/1/name.
  return "family/" + std::to_string(row + 1) + "/" + std::string(field);
}

std::string FlagValue(bool flag) { return std::string(flag ? kTrue : kFalse); }

// A kept flag; unreadable or missing keeps `flag` as it is.
void ReadFlag(const SettingLookup& lookup, std::string_view key, bool& flag) {
  // An empty optional equals neither word, so a missing key needs no test of its own.
  const std::optional<std::string> value = lookup(key);
  if (value == kTrue) {
    flag = true;
  } else if (value == kFalse) {
    flag = false;
  }
}

void ReadText(const SettingLookup& lookup, std::string_view key, std::string& text) {
  // A kept empty text does replace the default; only a missing key leaves it.
  if (std::optional<std::string> value = lookup(key)) {
    text = std::move(*value);
  }
}

template <typename Integer>
void ReadInteger(const SettingLookup& lookup, std::string_view key, Integer& number) {
  if (const std::optional<std::string> value = lookup(key)) {
    // Only the number's form and type are checked here. A month of 13 is stored as it is and left
    // to the reader of choices.
    if (const std::optional<Integer> read = ParseWholeNumber<Integer>(*value)) {
      number = *read;
    }
  }
}

// The family list as the reader of choices takes it: one row of a table each.
std::vector<FamilyEntry> EntriesOfRows(const std::vector<FamilyRow>& rows) {
  // Entries stay in the order of the rows, one for each, so the row index in a reported problem
  // also fits the dialog's table.
  std::vector<FamilyEntry> entries;
  entries.reserve(rows.size());
  for (const FamilyRow& row : rows) {
    entries.push_back({FamilyEntryForm::Row, FieldsOfRow(row), {}});
  }
  return entries;
}

ChoicesProblem ProblemOf(ChoiceProblem problem) {
  return ChoicesProblem{std::move(problem.message), problem.row};
}

}  // namespace

FamilyRowFields FieldsOfRow(const FamilyRow& row) {
  // The numbers become text again because the reader of choices takes typed fields, so values from
  // any source pass the same checks.
  return FamilyRowFields{row.name,
                         std::to_string(row.month),
                         std::to_string(row.day),
                         row.leap,
                         row.eve,
                         row.reminders,
                         row.born,
                         row.died};
}

FamilyRow RowOfTypedFields(const FamilyRowFields& typed) {
  const auto scanned = [](const std::string& text) {
    const std::optional<int32_t> number = ScanInt32(text);
    // The range is tested before the cast. Otherwise 65537 would wrap to 1 and pass for a real
    // month; here it becomes 0.
    return number && *number >= std::numeric_limits<int16_t>::min() &&
                   *number <= std::numeric_limits<int16_t>::max()
               ? static_cast<int16_t>(*number)
               : int16_t{0};
  };
  return FamilyRow{typed.name, scanned(typed.month), scanned(typed.day), typed.leap,
                   typed.eve,  typed.reminders,      typed.born,         typed.died};
}

std::string EventsLine(const FamilyRow& row) { return FormatFamilyRow(FieldsOfRow(row)); }

std::string EventsFileText(const std::vector<FamilyRow>& rows) {
  std::string text;
  // The last line ends with a line feed too, and an empty list gives an empty text.
  for (const FamilyRow& row : rows) {
    text += EventsLine(row);
    text += '\n';
  }
  return text;
}

std::variant<std::vector<Anniversary>, ChoicesProblem> AnniversariesOfRows(
    const std::vector<FamilyRow>& rows, Language language) {
  FamilyDayOptions family;
  if (std::optional<ChoiceProblem> problem =
          ReadFamilyEntries(EntriesOfRows(rows), FieldNaming::Option, language, family)) {
    return ProblemOf(std::move(*problem));
  }
  // The explicit move is needed because a member of a local is not moved on return by itself;
  // without it the whole list would be copied.
  return std::move(family.anniversaries);
}

FamilyRow RowOfAnniversary(const Anniversary& anniversary) {
  FamilyRowFields fields = FieldsOfAnniversary(anniversary);
  // Month, day and flags come straight from the anniversary, since fields holds the month and day
  // as text. Only the text members are taken from fields.
  return FamilyRow{std::move(fields.name), anniversary.month,     anniversary.day,
                   anniversary.leap,       anniversary.eve,       std::move(fields.reminders),
                   std::move(fields.born), std::move(fields.died)};
}

std::variant<GenerateOptions, ChoicesProblem> OptionsForChoices(const DialogChoices& choices,
                                                                Language language) {
  ChoiceTexts texts;
  texts.calendar = CalendarName(choices.calendar);
  texts.family = EntriesOfRows(choices.family);
  texts.holidays = choices.holidays;
  texts.terms = choices.terms;
  texts.markLeap = choices.markLeap;
  texts.reminders = choices.reminders;
  texts.reminderTime = choices.remindAt;
  texts.days = choices.dayMarkers;
  texts.outputFolder = choices.folder;
  // The family rows and the other choices are checked in this one call, so the caller gets a
  // single problem, with a row index only if one was set.
  auto read = ReadChoiceTexts(texts, FieldNaming::Option, language);
  if (auto* problem = std::get_if<ChoiceProblem>(&read)) {
    return ProblemOf(std::move(*problem));
  }
  // std::get cannot throw here, because the problem case has already returned.
  return OptionsForFileChoices(std::get<FileChoices>(std::move(read)));
}

std::vector<std::pair<std::string, std::string>> SettingsOfChoices(const DialogChoices& choices) {
  // Empty texts and false flags are written too, so that clearing a choice overwrites its earlier
  // value. Two family rows give 9 + 2 * 8 = 25 pairs.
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
  // Only rows below the count are written. Keys left in a store by a longer earlier list do no
  // harm, because reading stops at family/count.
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
    // An unknown calendar name keeps the default instead of failing the whole read.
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
  // A missing count means no family list and reads as 0, as on a first run. A count that is
  // present but not a number gives an empty optional and is treated as damage.
  const std::optional<std::size_t> count =
      countText ? ParseWholeNumber<std::size_t>(*countText) : std::optional<std::size_t>(0);
  if (!count) {
    // Returns fresh defaults, dropping the flags and texts read above. leaveKept is false, so the
    // next save may replace the damaged settings.
    return {DialogChoices{}, std::string(kKeptFamilyDamagedText), false};
  }
  // Tested before the loop, so an oversized count causes no row lookups. The true in this result
  // makes the dialog hold back from overwriting the long list.
  if (*count > kMaxFamilyRows) {
    return {DialogChoices{},
            FormatText(kKeptFamilyTooLongText,
                       {std::to_string(*count), std::to_string(kMaxFamilyRows)}),
            true};
  }
  for (std::size_t i = 0; i < *count; ++i) {
    // SettingsOfChoices writes all of these fields for a row, even an empty name, so a row with
    // none of them shows that the count is wrong. A count of 3 with only rows 1 and 2 kept is
    // refused.
    if (std::none_of(kFamilyFields.begin(), kFamilyFields.end(), [&](std::string_view field) {
          return lookup(FamilyKey(i, field)).has_value();
        })) {
      return {DialogChoices{}, std::string(kKeptFamilyDamagedText), false};
    }
    // A partly kept row is accepted, with FamilyRow's defaults in the gaps: if only the name is
    // found, the date is month 1, day 1.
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
