// SPDX-License-Identifier: MIT
// The choices of a file as the user typed them, every field that a front end
// offers (the command line's options, the dialogs' controls, the page's form,
// the API's JSON), and the one reader that makes them the file's choices or
// names the field that is wrong. The reader owns what an empty field means
// (not given: the field keeps its default), the defaults, the thread count,
// the one table of what each field takes, whose messages name a field as the
// command line's option, as the API's JSON field or as the page's label, and
// the choices the page offers on a first visit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "family_days/family_days.h"
#include "generate/generate_calendar.h"
#include "generate/message_texts.h"
#include "text/language.h"

namespace moonsheet {

// A field of the choices, in the order the reader reads them.
enum class ChoiceField : uint8_t {
  Family,        // the family list: --event and --events, the rows of a table or of the API
  Calendar,      // --calendar: official or model (공식, 모델)
  Reminders,     // --remind: days before each anniversary
  ReminderTime,  // --remind-at: the time of day of those reminders
  Days,          // --days: the lunar days that carry a day marker
  OutputFolder,  // --output: where the file goes
  Threads,       // --threads: threads that convert days
  // The name of a subscription's calendar (the API's and the page's; no
  // front end of options offers one): what a row's name may hold, at most
  // kMaxCalendarNameCharacters.
  CalendarName,
};

// The longest name of a calendar, in characters: a title in a calendar app's
// list, where a row's name is an event's title.
inline constexpr std::size_t kMaxCalendarNameCharacters = 100;

// How a message names its field.
enum class FieldNaming : uint8_t {
  Option,  // as the command line's option, "--remind" (the command line and the dialogs)
  Json,    // as the API's JSON field, "remind" (the server)
  Page,    // as the page's form labels it, "가족 행사 알림" (the page's core)
};

// The field's name in the naming: "--remind", "remind" or "가족 행사 알림";
// "--events", "rows" or "가족 목록". The page's labels are Korean, as the page.
std::string_view ChoiceFieldName(ChoiceField field, FieldNaming naming);

// The most threads a run takes: more only wait on each other.
inline constexpr unsigned kMaxThreads = 256;

// How one entry of the family list was given.
enum class FamilyEntryForm : uint8_t {
  Row,    // a row of a table, each field as typed (the dialogs, the page)
  Line,   // a line of the events file (the API's rows)
  Event,  // the value of --event, NAME=M.D
  File,   // the events file that --events names
};

// One entry of the family list, as given.
struct FamilyEntry {
  FamilyEntryForm form = FamilyEntryForm::Row;
  FamilyRowFields row = {};  // a Row's fields
  std::string text = {};     // a Line or an Event as typed; a File's path, UTF-8
  friend bool operator==(const FamilyEntry&, const FamilyEntry&) = default;
};

// Every choice of a file beside its years, each field as typed. An empty
// field, or one of blanks alone, is not given: the file's choice keeps its
// default, the one named after each field.
struct ChoiceTexts {
  std::string calendar;  // official or model, or 공식 or 모델; default: official
  // The family list; a row of a table left empty in its reminders, its year
  // of birth or of death is not given there: the family's reminders, no age.
  std::vector<FamilyEntry> family;
  // A family list was given, even one without an entry (a calendar of the
  // API): the file is a family file all the same. An entry gives it too.
  bool familyGiven = false;
  bool holidays = false;
  bool terms = false;
  bool markLeap = false;
  std::string reminders;     // a list of days before, 7,1, or none (없음); default: none
  std::string reminderTime;  // HH:MM; default: 09:00
  std::string days;          // lunar days and last (말일), or none; default: the plain file's
  std::string outputFolder;  // UTF-8, taken as typed; default: the current directory
  // 0 to kMaxThreads, 0 for every core; default: every core. Only the command
  // line offers it: both dialogs convert on every core, as it does.
  std::string threads;
  // The name of a subscription's calendar; default: none (a feed takes
  // kDefaultCalendarName, a file the name of what it holds).
  std::string calendarName;
  friend bool operator==(const ChoiceTexts&, const ChoiceTexts&) = default;
};

// What is wrong with the texts, and where.
struct ChoiceProblem {
  ChoiceField field = ChoiceField::Family;
  // The family entry (from 0) that a problem of the family list concerns;
  // none for the list as a whole or another field.
  std::optional<std::size_t> row;
  // The field of a table's row that the problem concerns.
  FamilyRowField rowField = FamilyRowField::Name;
  std::string message;
  friend bool operator==(const ChoiceProblem&, const ChoiceProblem&) = default;
};

// The name a family's calendar takes where none is given: the subscriptions'
// feeds, and the page's name field on a first visit. (A file names its
// calendar by what it holds: this is also the name of family days alone.)
inline constexpr std::string_view kDefaultCalendarName = kFamilyOnlyCalendarName;

// What the page's form offers on a first visit, beside its years: the
// official calendar, the holidays, the first and fifteenth days marked, and
// reminders of the family days 7 days before and the day before, at 09:00
// (holidays get none), and the calendar's name, kDefaultCalendarName. The
// command line's own defaults, ChoiceTexts{}, are not these: it writes only
// what its options ask for.
ChoiceTexts FirstVisitChoiceTexts();

// True when the field is not given: empty, or spaces and tabs alone.
bool IsEmptyChoice(std::string_view text);

// The message of a field's text that the reader refuses, naming the field as
// the naming says, with the text shown safely where the field's message shows
// it. The command line shows it for an option given with an empty value.
std::string ChoiceProblemText(ChoiceField field, std::string_view text, FieldNaming naming,
                              Language language);

// The one reader: the file's choices of the texts, or the first problem, in
// the order of ChoiceField, with the messages in the language and the fields
// named as the naming says.
std::variant<FileChoices, ChoiceProblem> ReadChoiceTexts(const ChoiceTexts& texts,
                                                         FieldNaming naming, Language language);

// One text field (any but Family) read into the choices as ReadChoiceTexts
// reads it, for a front end that takes its fields one at a time: the command
// line, option by option, so that the first option it cannot read is the one
// it names.
std::optional<ChoiceProblem> ReadChoiceText(ChoiceField field, std::string_view text,
                                            FieldNaming naming, Language language,
                                            FileChoices& choices);

// The family entries read into the family's anniversaries, in order, as
// ReadChoiceTexts reads them; the command line reads its --event and --events
// so when its command runs. Each entry is checked as its form is: a row as
// its events-file line, named as a line of the family list (FamilyListSource;
// with the page's naming, as the page numbers its rows: "가족 목록 2번째
// 줄"), a Line as a line of the list named as the naming names the field, an
// Event as --event, a File as --events.
std::optional<ChoiceProblem> ReadFamilyEntries(const std::vector<FamilyEntry>& entries,
                                               FieldNaming naming, Language language,
                                               FamilyDayOptions& family);

}  // namespace moonsheet
