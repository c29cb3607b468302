// SPDX-License-Identifier: MIT
#include "server/calendar_choices.h"

#include <nlohmann/json.hpp>
#include <utility>

#include "family_days/event_texts.h"
#include "family_days/family_days.h"
#include "generate/choice_texts.h"
#include "server/server_texts.h"
#include "text/safe_text.h"
#include "text/text_characters.h"

namespace moonsheet::server {
namespace {

using Json = nlohmann::json;

// The keys of the JSON object, used by both ReadChoices and ChoicesJson so that what one writes
// the other can read back. "version" is not one of them: ReadChoices refuses it as an unknown
// field, so text meant for storing must be written without a version.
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
  // Only the depth is counted, not whether the kinds of bracket match. With a limit of 8, eight
  // open brackets pass and the ninth ends the scan at once.
  std::size_t depth = 0;
  bool inString = false;
  bool escaped = false;
  for (const char c : text) {
    if (inString) {
      // The character after a backslash never ends the string: in "a\"[" the escaped quote is
      // passed over, so the bracket after it is still text and is not counted.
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
      // Guarded above because the unsigned depth would wrap around below zero. A stray closing
      // bracket passes here and is left for the parser to refuse.
      --depth;
    }
  }
  return true;
}

ChoicesProblem Problem(std::string message, std::string_view field) {
  return {std::move(message), std::string(field)};
}

// The field of a row: "rows[2]".
std::string RowField(std::size_t row) {
  return std::string(kRowsField) + "[" + std::to_string(row) + "]";
}

// Reads the rows, each an events-file line as given, into the texts.
std::optional<ChoicesProblem> ReadRows(const Json& value, Language language,
                                       CalendarChoices& choices, ChoiceTexts& texts) {
  const ServerTexts& serverTexts = ServerTextsFor(language);
  if (!value.is_array()) {
    return Problem(std::string(serverTexts.notList), kRowsField);
  }
  // Checked before the loop, so a list that is too long is refused before any row is copied.
  // Exactly kMaxFamilyRows rows are still accepted.
  if (value.size() > kMaxFamilyRows) {
    return Problem(FormatText(serverTexts.tooManyRows, {std::to_string(kMaxFamilyRows)}),
                   kRowsField);
  }
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (!value[i].is_string()) {
      return Problem(std::string(serverTexts.notText), RowField(i));
    }
    const std::string& row = value[i].get_ref<const std::string&>();
    if (row.find_first_of("\r\n") != std::string::npos) {
      return Problem(std::string(serverTexts.oneLine), RowField(i));
    }
    // Both lists grow together, one entry for each row and none skipped, not even an empty one.
    // FieldOf relies on this: the row number in a later problem is used unchanged as the index in
    // the JSON list.
    texts.family.push_back({FamilyEntryForm::Line, {}, row});
    choices.rows.push_back(row);
  }
  return std::nullopt;
}

// A text field as given; nothing when it is empty, which the choices do not give.
std::optional<ChoicesProblem> ReadText(const Json& value, std::string_view field, Language language,
                                       std::optional<std::string>& text) {
  if (!value.is_string()) {
    return Problem(std::string(ServerTextsFor(language).notText), field);
  }
  text = value.get<std::string>();
  // An empty text and a missing field end up the same here, so ChoicesJson later leaves the key
  // out for both.
  if (IsEmptyChoice(*text)) {
    text.reset();
  }
  return std::nullopt;
}

// The field a problem of the reader of choices names, as the API names it.
std::string FieldOf(const ChoiceProblem& problem) {
  // A family problem that names no row falls through to the name of the whole field.
  if (problem.field == ChoiceField::Family && problem.row) {
    return RowField(*problem.row);
  }
  return std::string(ChoiceFieldName(problem.field, FieldNaming::Json));
}

}  // namespace

std::optional<ChoicesProblem> ReadChoices(std::string_view body, Language language,
                                          CalendarChoices& choices, FileChoices& file) {
  const ServerTexts& texts = ServerTextsFor(language);
  if (!NestsWithin(body, kMaxJsonDepth)) {
    return Problem(std::string(texts.notJson), "");
  }
  // With exceptions off, malformed text gives a discarded value instead of a throw, which the next
  // check turns into a problem. That check also refuses valid JSON that is not an object, such as
  // a list.
  const Json json = Json::parse(body, nullptr, /*allow_exceptions=*/false);
  if (json.is_discarded() || !json.is_object()) {
    return Problem(std::string(texts.notJson), "");
  }
  // Cleared so that a field the body leaves out gets its default, not a value the caller's objects
  // held before. After a later problem choices may be partly filled, so callers must use neither
  // output then.
  choices = {};
  file = {};
  ChoiceTexts typed;
  // Every family calendar is a family file, rows or none.
  typed.familyGiven = true;
  std::optional<std::string> calendar;
  // The object's keys come in sorted order, not the body's: if "terms" and "days" are both wrong,
  // the problem names "days".
  for (const auto& [key, value] : json.items()) {
    if (key == kCalendarField) {
      if (auto problem = ReadText(value, key, language, calendar)) {
        return problem;
      }
    } else if (key == kRowsField) {
      if (auto problem = ReadRows(value, language, choices, typed)) {
        return problem;
      }
    } else if (key == kHolidaysField || key == kTermsField || key == kMarkLeapField) {
      // Only true and false are taken; 0, 1, null and "true" are refused. The assignment below
      // treats any key other than holidays and terms as markLeap, so a new boolean key must be
      // added in both places.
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
    } else if (key == kRemindField) {
      if (auto problem = ReadText(value, key, language, choices.remind)) {
        return problem;
      }
    } else if (key == kRemindAtField) {
      if (auto problem = ReadText(value, key, language, choices.remindAt)) {
        return problem;
      }
    } else if (key == kNameField) {
      if (auto problem = ReadText(value, key, language, choices.name)) {
        return problem;
      }
    } else {
      // A misspelled key is refused, not ignored, so the client learns that its choice was not
      // taken. The key is the client's own text, hence SafeText before it goes into the answer.
      return Problem(std::string(texts.unknownField), SafeText(key));
    }
  }
  // From here a missing text is passed on as an empty one, and ReadChoiceTexts decides what that
  // means.
  typed.calendar = calendar.value_or("");
  typed.holidays = choices.holidays;
  typed.terms = choices.terms;
  typed.markLeap = choices.markLeap;
  typed.days = choices.days.value_or("");
  typed.reminders = choices.remind.value_or("");
  typed.reminderTime = choices.remindAt.value_or("");
  typed.calendarName = choices.name.value_or("");
  auto read = ReadChoiceTexts(typed, FieldNaming::Json, language);
  if (const auto* problem = std::get_if<ChoiceProblem>(&read)) {
    return Problem(problem->message, FieldOf(*problem));
  }
  file = std::get<FileChoices>(std::move(read));
  choices.calendar = file.calendar;
  // Kept as read: without the blanks around it.
  if (choices.name) {
    // Only a name that was given is replaced, so an absent one stays absent and is not stored as a
    // name the client chose.
    choices.name = file.calendarName;
  }
  return std::nullopt;
}

std::string ChoicesJson(const CalendarChoices& choices, std::optional<int64_t> version) {
  Json json = Json::object();
  json[kCalendarField] = CalendarName(choices.calendar);
  json[kRowsField] = choices.rows;
  json[kHolidaysField] = choices.holidays;
  json[kTermsField] = choices.terms;
  json[kMarkLeapField] = choices.markLeap;
  // Absent texts are left out so that they read back as absent. For days this matters: "none"
  // marks no day, while a missing key means the default markers.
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
  // The dump is compact with sorted keys, so equal choices give equal text. Its size is what the
  // service counts against an address's daily bytes.
  return json.dump();
}

}  // namespace moonsheet::server
