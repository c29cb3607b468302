// SPDX-License-Identifier: MIT
// What the dialog offers beside the two years, apart from any toolkit: the
// calendar, the family list, holidays, terms, leap marks, day markers,
// reminders and the folder. The choices are checked with the command line's
// messages and turned into the generate command's options exactly as
// moonsheet-cli turns its arguments, so that both write the same bytes; they
// are kept between runs as settings and the family list is loaded from and
// saved to the command line's events file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "family_days/family_days.h"
#include "generate/generate_calendar.h"
#include "generate/message_texts.h"

namespace moonsheet {

// One row of the family table: one line of an events file.
struct FamilyRow {
  std::string name;   // UTF-8
  int16_t month = 1;  // 1 to 12
  int16_t day = 1;    // 1 to 30
  bool leap = false;  // 윤M.D
  bool eve = false;   // kept on the evening before (/전날)
  // The row's own reminders as the events file writes them after /알림:
  // ("7,1", "1@18:00" at a time of their own, or "없음" for none); empty:
  // the dialog's reminders.
  std::string reminders;
  // The lunar year of the birth (/생년) or the death (/별세), as typed;
  // empty: no age or count in the title.
  std::string born = {};
  std::string died = {};
  friend bool operator==(const FamilyRow&, const FamilyRow&) = default;
};

// Everything the dialog lets the user choose beside the years, as its
// controls hold them. A text left empty is not given (see ChoiceTexts): the
// defaults are the command line's.
struct DialogChoices {
  CalendarKind calendar = CalendarKind::Official;
  std::vector<FamilyRow> family;
  bool holidays = false;   // --holidays
  bool terms = false;      // --terms
  bool markLeap = false;   // --mark-leap
  std::string dayMarkers;  // --days LIST
  std::string reminders;   // --remind LIST
  std::string remindAt;    // --remind-at HH:MM
  std::string folder;      // UTF-8; empty: the front end's default folder
  friend bool operator==(const DialogChoices&, const DialogChoices&) = default;
};

// The row's fields as the reader of choices takes a row of a table.
FamilyRowFields FieldsOfRow(const FamilyRow& row);

// The row of the fields as typed where a table has no spin boxes (the Win32
// dialog's edit fields): the month and the day scanned as a year field is
// (ScanInt32), 0 where none is typed (or too large to be one), which the
// reader of choices refuses, naming the row.
FamilyRow RowOfTypedFields(const FamilyRowFields& typed);

// The events-file line of a row, as FormatFamilyRow writes it:
// [윤]M.D[/전날][/생년:YEAR][/별세:YEAR][/알림:LIST] NAME.
std::string EventsLine(const FamilyRow& row);

// The events file of the rows, one line each, LF line ends.
std::string EventsFileText(const std::vector<FamilyRow>& rows);

// What is wrong with the choices or a loaded file, in the run's language,
// with the command line's wording. row: the family row (0-based) it concerns.
struct ChoicesProblem {
  std::string message;
  std::optional<std::size_t> row;
};

// The anniversaries of the rows, read by the reader of choices as the lines
// of the events file of the rows (FamilyListSource), with the command line's
// messages; or the first problem, naming its row.
std::variant<std::vector<Anniversary>, ChoicesProblem> AnniversariesOfRows(
    const std::vector<FamilyRow>& rows, Language language);

// The row of an anniversary as the table shows it.
FamilyRow RowOfAnniversary(const Anniversary& anniversary);

// The generate command's options for the choices, read by the reader of
// choices as moonsheet-cli reads the same options and named as its options
// (libraryPath, progress and the like are the caller's), or the first
// problem: a malformed row, day list, reminder list or time. Like the
// command line, the dialogs convert days on every core.
std::variant<GenerateOptions, ChoicesProblem> OptionsForChoices(const DialogChoices& choices,
                                                                Language language);

// The choices as settings, key and value, to keep between runs: calendar,
// holidays, terms, markLeap, days, remind, remindAt, folder, and family/count
// with family/N/name, month, day, leap, eve, reminders, born and died for rows
// N = 1, 2, ...
// Flags are "true" or "false"; the calendar is "official" or "model".
std::vector<std::pair<std::string, std::string>> SettingsOfChoices(const DialogChoices& choices);

// Choices from kept settings: lookup gives a key's value or nothing. A key
// that is missing or unreadable keeps its default. A family list is never
// cut: one of more rows than kMaxFamilyRows, or whose count is damaged (not
// a number, or a row none of whose keys is kept), is refused whole, and the
// choices are then all the defaults, with the problem to show.
using SettingLookup = std::function<std::optional<std::string>(std::string_view key)>;
struct KeptChoices {
  DialogChoices choices;
  std::string problem;  // empty when the settings were read
  // The kept settings are worth more than the defaults (a list past the
  // limit): they stay as they are until the user replaces the list or resets.
  bool leaveKept = false;
};
KeptChoices ChoicesFromSettings(const SettingLookup& lookup);

}  // namespace moonsheet
