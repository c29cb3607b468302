// SPDX-License-Identifier: MIT
#include "generate/choice_texts.h"

#include <algorithm>
#include <array>
#include <utility>

#include "family_days/event_texts.h"
#include "generate/file_choices.h"
#include "text/safe_text.h"
#include "text/text_reading.h"

namespace moonsheet {
namespace {

// What each field takes, in the two languages: %s is the field's name, each
// %d a limit (LimitsOf); the typed text follows after ": " where showsText.
// The family list has no entry: its rows are refused with the events file's
// own messages (event_texts.h).
struct FieldTexts {
  ChoiceField field;
  std::string_view option;  // the command line's name
  std::string_view json;    // the API's name
  std::string_view english;
  std::string_view korean;
  bool showsText;
};
constexpr std::array<FieldTexts, 7> kFieldTexts = {{
    {ChoiceField::Family, "--events", "rows", "", "", false},
    {ChoiceField::Calendar, "--calendar", "calendar", "%s takes model or official",
     "%s에는 model(모델)이나 official(공식)을 씁니다", true},
    {ChoiceField::Reminders, "--remind", "remind",
     "%s takes days before the event, 0 to %d, at most %d (for example 7,1), or none",
     "%s에는 며칠 전인지를 0부터 %d까지 %d개까지(예: 7,1), 또는 없음(none)을 씁니다", true},
    {ChoiceField::ReminderTime, "--remind-at", "remindAt",
     "%s takes a time of day, 00:00 to 23:59 (for example 18:00)",
     "%s에는 알림 시각을 00:00부터 23:59까지(예: 18:00) 씁니다", true},
    {ChoiceField::Days, "--days", "days",
     "%s takes lunar days 1 to %d and last, comma-separated (for example 1,15,last), or none",
     "%s에는 음력 날 1~%d과 말일(last)을 쉼표로 나누어(예: 1,15,말일), 또는 없음(none)을 씁니다",
     true},
    {ChoiceField::OutputFolder, "--output", "folder", "%s takes a folder", "%s에는 폴더를 씁니다",
     false},
    {ChoiceField::Threads, "--threads", "threads", "%s takes a whole number from 0 to %d",
     "%s에는 0부터 %d까지의 정수를 씁니다", false},
}};

const FieldTexts& TextsOf(ChoiceField field) {
  for (const FieldTexts& texts : kFieldTexts) {
    if (texts.field == field) {
      return texts;
    }
  }
  return kFieldTexts.front();
}

// The limits a field's message names, in the order of its %d.
std::vector<std::string> LimitsOf(ChoiceField field) {
  switch (field) {
    case ChoiceField::Reminders:
      return {std::to_string(kMaxReminderDays), std::to_string(kMaxReminders)};
    case ChoiceField::Days:
      return {std::to_string(kLongestLunarMonth)};
    case ChoiceField::Threads:
      return {std::to_string(kMaxThreads)};
    default:
      return {};
  }
}

ChoiceProblem FieldProblem(ChoiceField field, std::string_view text, FieldNaming naming,
                           Language language) {
  return {field, std::nullopt, FamilyRowField::Name,
          ChoiceProblemText(field, text, naming, language)};
}

// The calendar of a name or a word (kCalendarNamings); empty for any other text.
std::optional<CalendarKind> CalendarOfText(std::string_view text) {
  for (const CalendarNaming& naming : kCalendarNamings) {
    if (text == naming.name || text == naming.word) {
      return naming.calendar;
    }
  }
  return std::nullopt;
}

// A field of a table's row as the reader takes it: empty when it is not given.
std::string GivenOrEmpty(const std::string& text) {
  return IsEmptyChoice(text) ? std::string() : text;
}

// Reads one entry; the problem's message, or for a row, its field too.
std::optional<ChoiceProblem> ReadFamilyEntry(const FamilyEntry& entry, std::size_t index,
                                             FieldNaming naming, Language language,
                                             std::vector<Anniversary>& anniversaries) {
  const auto problemOf = [index](std::string message,
                                 FamilyRowField rowField = FamilyRowField::Name) {
    return ChoiceProblem{ChoiceField::Family, index, rowField, std::move(message)};
  };
  switch (entry.form) {
    case FamilyEntryForm::Row: {
      FamilyRowFields row = entry.row;
      // Left empty, the row takes the family's reminders and shows no age or count.
      row.reminders = GivenOrEmpty(row.reminders);
      row.born = GivenOrEmpty(row.born);
      row.died = GivenOrEmpty(row.died);
      // Its message names the line the row has in the saved list.
      if (std::optional<FamilyRowProblem> problem =
              ReadFamilyRow(row, FamilyListSource(language), index + 1, anniversaries, language)) {
        return problemOf(std::move(problem->message), problem->field);
      }
      return std::nullopt;
    }
    case FamilyEntryForm::Line: {
      const std::string_view source = ChoiceFieldName(ChoiceField::Family, naming);
      if (const std::optional<AnniversaryProblem> problem =
              ParseEventsText(entry.text, source, anniversaries, language)) {
        // Told again at the entry's own line of the list, as the events file
        // of these lines would tell it: "rows:3: …".
        std::vector<Anniversary> ignored;
        const std::optional<AnniversaryProblem> atLine =
            ParseEventsText(std::string(index, '\n') + entry.text, source, ignored, language);
        return problemOf(atLine ? atLine->message : problem->message);
      }
      return std::nullopt;
    }
    case FamilyEntryForm::Event:
      if (std::optional<AnniversaryProblem> problem =
              ParseEventOption(entry.text, anniversaries, language)) {
        return problemOf(std::move(problem->message));
      }
      return std::nullopt;
    case FamilyEntryForm::File:
      if (std::optional<AnniversaryProblem> problem =
              ReadEventsFile(PathFromUtf8(entry.text), anniversaries, language)) {
        return problemOf(std::move(problem->message));
      }
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

std::string_view ChoiceFieldName(ChoiceField field, FieldNaming naming) {
  const FieldTexts& texts = TextsOf(field);
  return naming == FieldNaming::Option ? texts.option : texts.json;
}

bool IsEmptyChoice(std::string_view text) { return TrimBlanks(text).empty(); }

std::string ChoiceProblemText(ChoiceField field, std::string_view text, FieldNaming naming,
                              Language language) {
  const FieldTexts& texts = TextsOf(field);
  const std::vector<std::string> limits = LimitsOf(field);
  const std::string_view pattern = language == Language::English ? texts.english : texts.korean;
  const std::string_view name = ChoiceFieldName(field, naming);
  std::string message = limits.empty()       ? FormatText(pattern, {name})
                        : limits.size() == 1 ? FormatText(pattern, {name, limits[0]})
                                             : FormatText(pattern, {name, limits[0], limits[1]});
  if (texts.showsText) {
    message += ": " + SafeText(text);
  }
  return message;
}

std::optional<ChoiceProblem> ReadFamilyEntries(const std::vector<FamilyEntry>& entries,
                                               FieldNaming naming, Language language,
                                               FamilyDayOptions& family) {
  // A row or a line is one anniversary at most: a list of more than a
  // calendar holds is refused whole, before any of it is read.
  const auto rows = std::count_if(entries.begin(), entries.end(), [](const FamilyEntry& entry) {
    return entry.form == FamilyEntryForm::Row || entry.form == FamilyEntryForm::Line;
  });
  if (static_cast<std::size_t>(rows) > kMaxFamilyRows) {
    return ChoiceProblem{
        ChoiceField::Family, std::nullopt, FamilyRowField::Name,
        FormatText(EventTextsFor(language).tooManyRows, {std::to_string(kMaxFamilyRows)})};
  }
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (std::optional<ChoiceProblem> problem =
            ReadFamilyEntry(entries[i], i, naming, language, family.anniversaries)) {
      return problem;
    }
  }
  family.anniversariesGiven = family.anniversariesGiven || !entries.empty();
  return std::nullopt;
}

std::optional<ChoiceProblem> ReadChoiceText(ChoiceField field, std::string_view text,
                                            FieldNaming naming, Language language,
                                            FileChoices& choices) {
  // Not given: the choice keeps its default.
  if (IsEmptyChoice(text)) {
    return std::nullopt;
  }
  // The blanks around a typed list, time or name mean nothing; a folder is
  // taken as typed, and the thread count as the command line takes a number.
  const std::string_view trimmed = TrimBlanks(text);
  switch (field) {
    case ChoiceField::Calendar:
      if (const std::optional<CalendarKind> calendar = CalendarOfText(trimmed)) {
        choices.calendar = *calendar;
        return std::nullopt;
      }
      break;
    case ChoiceField::Reminders:
      if (std::optional<std::vector<int32_t>> reminders = ParseReminderList(trimmed)) {
        choices.family.reminders = std::move(*reminders);
        return std::nullopt;
      }
      break;
    case ChoiceField::ReminderTime:
      if (const std::optional<int32_t> minute = ParseTimeOfDay(trimmed)) {
        choices.family.reminderMinute = *minute;
        return std::nullopt;
      }
      break;
    case ChoiceField::Days:
      if (const std::optional<DayMarkerChoice> days = ParseDayMarkerList(trimmed)) {
        choices.family.dayMarkers = *days;
        return std::nullopt;
      }
      break;
    case ChoiceField::OutputFolder:
      choices.outputDirectory = PathFromUtf8(text);
      return std::nullopt;
    case ChoiceField::Threads:
      if (const std::optional<unsigned> threads = ParseWholeNumber<unsigned>(text);
          threads && *threads <= kMaxThreads) {
        choices.threads = *threads;
        return std::nullopt;
      }
      break;
    case ChoiceField::Family:
      return std::nullopt;
  }
  return FieldProblem(field, text, naming, language);
}

std::variant<FileChoices, ChoiceProblem> ReadChoiceTexts(const ChoiceTexts& texts,
                                                         FieldNaming naming, Language language) {
  FileChoices choices;
  if (std::optional<ChoiceProblem> problem =
          ReadFamilyEntries(texts.family, naming, language, choices.family)) {
    return std::move(*problem);
  }
  choices.family.anniversariesGiven = choices.family.anniversariesGiven || texts.familyGiven;
  choices.family.holidays = texts.holidays;
  choices.family.terms = texts.terms;
  choices.family.markLeap = texts.markLeap;
  const std::pair<ChoiceField, const std::string&> fields[] = {
      {ChoiceField::Calendar, texts.calendar},         {ChoiceField::Reminders, texts.reminders},
      {ChoiceField::ReminderTime, texts.reminderTime}, {ChoiceField::Days, texts.days},
      {ChoiceField::OutputFolder, texts.outputFolder}, {ChoiceField::Threads, texts.threads},
  };
  for (const auto& [field, text] : fields) {
    if (std::optional<ChoiceProblem> problem =
            ReadChoiceText(field, text, naming, language, choices)) {
      return std::move(*problem);
    }
  }
  return choices;
}

}  // namespace moonsheet
