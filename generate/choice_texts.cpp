// SPDX-License-Identifier: MIT
#include "generate/choice_texts.h"

#include <algorithm>
#include <array>
#include <utility>

#include "family_days/event_texts.h"
#include "family_days/events_file.h"
#include "generate/file_choices.h"
#include "text/safe_text.h"
#include "text/text_characters.h"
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
  std::string_view page;    // the page's label, as its form shows it
  std::string_view english;
  std::string_view korean;
  bool showsText;
};
constexpr std::array<FieldTexts, 8> kFieldTexts = {{
    {ChoiceField::Family, "--events", "rows", "가족 목록", "", "", false},
    {ChoiceField::Calendar, "--calendar", "calendar", "음력", "%s takes model or official",
     "%s에는 model(모델)이나 official(공식)을 씁니다", true},
    {ChoiceField::Reminders, "--remind", "remind", "가족 행사 알림",
     "%s takes days before the event, 0 to %d, at most %d (for example 7,1), or none",
     "%s에는 며칠 전인지를 0부터 %d까지 %d개까지(예: 7,1), 또는 없음(none)을 씁니다", true},
    {ChoiceField::ReminderTime, "--remind-at", "remindAt", "알림 시각",
     "%s takes a time of day, 00:00 to 23:59 (for example 18:00)",
     "%s에는 알림 시각을 00:00부터 23:59까지(예: 18:00) 씁니다", true},
    {ChoiceField::Days, "--days", "days", "날짜 표시",
     "%s takes lunar days 1 to %d and last, comma-separated (for example 1,15,last), or none",
     "%s에는 음력 날 1~%d과 말일(last)을 쉼표로 나누어(예: 1,15,말일), 또는 없음(none)을 씁니다",
     true},
    {ChoiceField::OutputFolder, "--output", "folder", "폴더", "%s takes a folder",
     "%s에는 폴더를 씁니다", false},
    {ChoiceField::Threads, "--threads", "threads", "스레드", "%s takes a whole number from 0 to %d",
     "%s에는 0부터 %d까지의 정수를 씁니다", false},
    // No front end of options names a calendar: no option.
    {ChoiceField::CalendarName, "", "name", "달력 이름", "%s takes at most %d characters",
     "%s에는 %d글자까지 씁니다", false},
}};

// A row of the family list as the page numbers it, from 1: "가족 목록 2번째
// 줄" (%s the list's label, %d the row).
constexpr std::string_view kPageRowKorean = "%s %d번째 줄";
constexpr std::string_view kPageRowEnglish = "%s, row %d";

// The first visit's reminders of the family days: a week before and the
// day before, at nine in the morning.
constexpr std::string_view kFirstVisitReminders = "7,1";
constexpr std::string_view kFirstVisitReminderTime = "09:00";
// The first visit's day markers: the first and the fifteenth, 초하루와 보름.
constexpr std::string_view kFirstVisitDays = "1,15";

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
    case ChoiceField::CalendarName:
      return {std::to_string(kMaxCalendarNameCharacters)};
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

// The problem of a calendar's name: what a row's name may not hold, in the
// events file's words, or more than kMaxCalendarNameCharacters.
std::optional<ChoiceProblem> CalendarNameProblem(std::string_view name, FieldNaming naming,
                                                 Language language) {
  const EventTexts& texts = EventTextsFor(language);
  const auto problem = [&](std::string what) {
    return ChoiceProblem{
        ChoiceField::CalendarName, std::nullopt, FamilyRowField::Name,
        std::string(ChoiceFieldName(ChoiceField::CalendarName, naming)) + ": " + what};
  };
  if (!IsValidUtf8(name)) {
    return problem(std::string(texts.notUtf8));
  }
  std::size_t characters = 0;
  for (std::size_t offset = 0; offset < name.size(); ++characters) {
    offset += DecodeUtf8At(name, offset)->length;
  }
  if (characters > kMaxCalendarNameCharacters) {
    return ChoiceProblem{ChoiceField::CalendarName, std::nullopt, FamilyRowField::Name,
                         ChoiceProblemText(ChoiceField::CalendarName, name, naming, language)};
  }
  if (const std::optional<std::size_t> refused = FirstRefusedNameCharacter(name)) {
    const std::size_t length = DecodeUtf8At(name, *refused)->length;
    const std::string what =
        FormatText(texts.refusedCharacter, {SafeText(name.substr(*refused, length))});
    return problem(FormatText(texts.atColumn, {what, std::to_string(ColumnAt(name, *refused))}));
  }
  return std::nullopt;
}

// A field of a table's row as the reader takes it: empty when it is not given.
std::string GivenOrEmpty(const std::string& text) {
  return IsEmptyChoice(text) ? std::string() : text;
}

// A row's message as the page shows it: "가족 목록 2번째 줄: …" where the
// events file's reader wrote "가족 목록:2:7: …" (the list, the line and the
// column of the row's line, which the page does not show).
std::string PageRowMessage(const std::string& message, std::string_view source,
                           std::size_t rowNumber, Language language) {
  const std::string where = std::string(source) + ":" + std::to_string(rowNumber) + ":";
  std::string_view what = message;
  if (what.starts_with(where)) {
    what.remove_prefix(where.size());
    what.remove_prefix(std::min(what.find_first_not_of("0123456789"), what.size()));
    if (what.starts_with(": ")) {
      what.remove_prefix(2);
    }
  }
  const std::string row = FormatText(
      language == Language::English ? kPageRowEnglish : kPageRowKorean,
      {ChoiceFieldName(ChoiceField::Family, FieldNaming::Page), std::to_string(rowNumber)});
  return row + ": " + std::string(what);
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
      // Its message names the line the row has in the saved list, or on the
      // page the row as the page numbers it.
      const std::string_view source = FamilyListSource(language);
      if (std::optional<FamilyRowProblem> problem =
              ReadFamilyRow(row, source, index + 1, anniversaries, language)) {
        if (naming == FieldNaming::Page) {
          return problemOf(PageRowMessage(problem->message, source, index + 1, language),
                           problem->field);
        }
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
  switch (naming) {
    case FieldNaming::Option:
      return texts.option;
    case FieldNaming::Json:
      return texts.json;
    case FieldNaming::Page:
      return texts.page;
  }
  return texts.json;
}

ChoiceTexts FirstVisitChoiceTexts() {
  ChoiceTexts texts;
  texts.calendar = std::string(CalendarName(CalendarKind::Official));
  texts.holidays = true;
  texts.reminders = std::string(kFirstVisitReminders);
  texts.reminderTime = std::string(kFirstVisitReminderTime);
  texts.days = std::string(kFirstVisitDays);
  texts.calendarName = std::string(kDefaultCalendarName);
  return texts;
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
    case ChoiceField::CalendarName:
      if (std::optional<ChoiceProblem> problem = CalendarNameProblem(trimmed, naming, language)) {
        return problem;
      }
      choices.calendarName = std::string(trimmed);
      return std::nullopt;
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
      {ChoiceField::CalendarName, texts.calendarName},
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
