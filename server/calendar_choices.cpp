// SPDX-License-Identifier: MIT
#include "server/calendar_choices.h"

#include <nlohmann/json.hpp>
#include <utility>

#include "family_days/event_texts.h"
#include "family_days/family_days.h"
#include "server/server_texts.h"
#include "text/safe_text.h"
#include "text/text_characters.h"

namespace moonsheet::server {
namespace {

using Json = nlohmann::json;

constexpr std::string_view kCalendarField = "calendar";
constexpr std::string_view kRowsField = "rows";
constexpr std::string_view kHolidaysField = "holidays";
constexpr std::string_view kTermsField = "terms";
constexpr std::string_view kMarkLeapField = "markLeap";
constexpr std::string_view kDaysField = "days";
constexpr std::string_view kRemindField = "remind";
constexpr std::string_view kRemindAtField = "remindAt";
constexpr std::string_view kNameField = "name";

// True when the JSON text nests no deeper than the limit (brackets outside
// strings), so that no parser recursion or memory grows with a hostile body.
bool NestsWithin(std::string_view text, std::size_t limit) {
  std::size_t depth = 0;
  bool inString = false;
  bool escaped = false;
  for (const char c : text) {
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) {
        return false;
      }
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return true;
}

ChoicesProblem Problem(std::string message, std::string_view field) {
  return {std::move(message), std::string(field)};
}

// The problem of a name: too long, not UTF-8, or a character names may not
// hold, in the events file's words.
std::optional<std::string> NameProblem(std::string_view name, Language language) {
  const EventTexts& texts = EventTextsFor(language);
  if (!IsValidUtf8(name)) {
    return std::string(texts.notUtf8);
  }
  std::size_t characters = 0;
  for (std::size_t offset = 0; offset < name.size(); ++characters) {
    offset += DecodeUtf8At(name, offset)->length;
  }
  if (characters > kMaxCalendarNameCharacters) {
    return FormatText(ServerTextsFor(language).nameTooLong,
                      {std::to_string(kMaxCalendarNameCharacters)});
  }
  if (const std::optional<std::size_t> refused = FirstRefusedNameCharacter(name)) {
    const std::size_t length = DecodeUtf8At(name, *refused)->length;
    const std::string what =
        FormatText(texts.refusedCharacter, {SafeText(name.substr(*refused, length))});
    return FormatText(texts.atColumn, {what, std::to_string(ColumnAt(name, *refused))});
  }
  return std::nullopt;
}

std::optional<ChoicesProblem> ReadRows(const Json& value, Language language,
                                       CalendarChoices& choices, FileChoices& file) {
  const ServerTexts& texts = ServerTextsFor(language);
  if (!value.is_array()) {
    return Problem(std::string(texts.notList), kRowsField);
  }
  if (value.size() > kMaxFamilyRows) {
    return Problem(FormatText(texts.tooManyRows, {std::to_string(kMaxFamilyRows)}), kRowsField);
  }
  for (std::size_t i = 0; i < value.size(); ++i) {
    const std::string field = std::string(kRowsField) + "[" + std::to_string(i) + "]";
    if (!value[i].is_string()) {
      return Problem(std::string(texts.notText), field);
    }
    const std::string& row = value[i].get_ref<const std::string&>();
    if (row.find_first_of("\r\n") != std::string::npos) {
      return Problem(std::string(texts.oneLine), field);
    }
    if (const std::optional<AnniversaryProblem> problem =
            ParseEventsText(row, kRowsField, file.anniversaries, language)) {
      // Told again at the row's own line of the list, as the events file
      // with these rows would tell it: "rows:3: …".
      std::vector<Anniversary> ignored;
      const std::optional<AnniversaryProblem> atLine =
          ParseEventsText(std::string(i, '\n') + row, kRowsField, ignored, language);
      return Problem(atLine ? atLine->message : problem->message, field);
    }
    choices.rows.push_back(row);
  }
  return std::nullopt;
}

std::optional<ChoicesProblem> ReadText(const Json& value, std::string_view field, Language language,
                                       std::optional<std::string>& text) {
  if (!value.is_string()) {
    return Problem(std::string(ServerTextsFor(language).notText), field);
  }
  text = value.get<std::string>();
  return std::nullopt;
}

}  // namespace

std::optional<ChoicesProblem> ReadChoices(std::string_view body, Language language,
                                          CalendarChoices& choices, FileChoices& file) {
  const ServerTexts& texts = ServerTextsFor(language);
  if (!NestsWithin(body, kMaxJsonDepth)) {
    return Problem(std::string(texts.notJson), "");
  }
  const Json json = Json::parse(body, nullptr, /*allow_exceptions=*/false);
  if (json.is_discarded() || !json.is_object()) {
    return Problem(std::string(texts.notJson), "");
  }
  choices = {};
  file = {};
  // Every family calendar is a family file, rows or none.
  file.anniversariesGiven = true;
  for (const auto& [key, value] : json.items()) {
    if (key == kCalendarField) {
      if (!value.is_string()) {
        return Problem(std::string(texts.notText), key);
      }
      const std::string& name = value.get_ref<const std::string&>();
      const std::optional<CalendarKind> calendar = CalendarNamed(name);
      if (!calendar) {
        return Problem(FormatText(texts.calendar, {SafeText(name)}), key);
      }
      choices.calendar = *calendar;
    } else if (key == kRowsField) {
      if (auto problem = ReadRows(value, language, choices, file)) {
        return problem;
      }
    } else if (key == kHolidaysField || key == kTermsField || key == kMarkLeapField) {
      if (!value.is_boolean()) {
        return Problem(std::string(texts.notBoolean), key);
      }
      const bool on = value.get<bool>();
      (key == kHolidaysField ? choices.holidays
       : key == kTermsField  ? choices.terms
                             : choices.markLeap) = on;
    } else if (key == kDaysField) {
      if (auto problem = ReadText(value, key, language, choices.days)) {
        return problem;
      }
      const std::optional<DayMarkerChoice> days = ParseDayMarkerList(*choices.days);
      if (!days) {
        return Problem(DayListProblem(*choices.days, language), key);
      }
      file.dayMarkers = *days;
    } else if (key == kRemindField) {
      if (auto problem = ReadText(value, key, language, choices.remind)) {
        return problem;
      }
      const std::optional<std::vector<int32_t>> reminders = ParseReminderList(*choices.remind);
      if (!reminders) {
        return Problem(ReminderListProblem(*choices.remind, language), key);
      }
      file.reminders = *reminders;
    } else if (key == kRemindAtField) {
      if (auto problem = ReadText(value, key, language, choices.remindAt)) {
        return problem;
      }
      const std::optional<int32_t> minute = ParseTimeOfDay(*choices.remindAt);
      if (!minute) {
        return Problem(ReminderTimeProblem(*choices.remindAt, language), key);
      }
      file.reminderMinute = *minute;
    } else if (key == kNameField) {
      if (auto problem = ReadText(value, key, language, choices.name)) {
        return problem;
      }
      if (auto problem = NameProblem(*choices.name, language)) {
        return Problem(std::move(*problem), key);
      }
      if (choices.name->empty()) {
        choices.name.reset();
      }
    } else {
      return Problem(std::string(texts.unknownField), SafeText(key));
    }
  }
  file.calendar = choices.calendar;
  file.holidays = choices.holidays;
  file.terms = choices.terms;
  file.markLeap = choices.markLeap;
  return std::nullopt;
}

std::string ChoicesJson(const CalendarChoices& choices, std::optional<int64_t> version) {
  Json json = Json::object();
  json[kCalendarField] = CalendarName(choices.calendar);
  json[kRowsField] = choices.rows;
  json[kHolidaysField] = choices.holidays;
  json[kTermsField] = choices.terms;
  json[kMarkLeapField] = choices.markLeap;
  if (choices.days) {
    json[kDaysField] = *choices.days;
  }
  if (choices.remind) {
    json[kRemindField] = *choices.remind;
  }
  if (choices.remindAt) {
    json[kRemindAtField] = *choices.remindAt;
  }
  if (choices.name) {
    json[kNameField] = *choices.name;
  }
  if (version) {
    json["version"] = *version;
  }
  return json.dump();
}

}  // namespace moonsheet::server
