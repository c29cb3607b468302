// SPDX-License-Identifier: MIT
// The page's form as its JavaScript hands it to the core, every field as
// typed, and what the core makes of it: the years and the years per file,
// then the choices through the one reader of choices, with its problems
// named as the page labels its fields; and the form of a first visit. Apart
// from emscripten, so that the tests read the page's form as the page does.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "family_days/family_days.h"
#include "generate/choice_texts.h"
#include "generate/generate_calendar.h"

namespace moonsheet::web {

// The form, each field as typed.
struct PageForm {
  std::string first;  // the first and the last year
  std::string last;
  std::string yearsPerFile;
  // The choices: the calendar, the family table's rows (FamilyEntryForm::Row),
  // holidays, terms, leap marks, the whole family's reminders and their time,
  // and the day markers.
  ChoiceTexts choices;
};

// The years after this one that a first visit's range runs to: ten years.
inline constexpr int32_t kFirstVisitYearsAhead = 9;

// The form as a first visit shows it: this year through nine years ahead,
// one file, and the first visit's choices of the reader of choices
// (FirstVisitChoiceTexts).
PageForm FirstVisitPageForm(int32_t thisYear);

// What is wrong with the form: the field as the page's answers name it (the
// names of the API's JSON, "first", "last" and "yearsPerFile", or a row's own
// field: "name", "month", "reminders"...), the row (-1: none) and the message.
struct PageProblem {
  std::string field;
  int32_t row = -1;
  std::string message;
  friend bool operator==(const PageProblem&, const PageProblem&) = default;
};

// A run the form asks for.
struct PageRun {
  FileChoices choices;
  int32_t first = 0;
  int32_t last = 0;
  int32_t yearsPerFile = 0;  // 0: one file
};

// The run of the form, or its first problem: a year that is not a whole
// number of 32 bits, years per file that are not a whole number from 0 (left
// empty: one file), then what the reader of choices refuses.
std::variant<PageRun, PageProblem> ReadPageForm(const PageForm& form);

// The family table's rows as the reader of choices takes them.
std::vector<FamilyEntry> EntriesOfRows(const std::vector<FamilyRowFields>& rows);

// The anniversaries of the family table's rows, or the first row's problem
// as ReadPageForm names it.
std::variant<std::vector<Anniversary>, PageProblem> ReadPageRows(
    const std::vector<FamilyRowFields>& rows);

// What the page's today line follows, of the form's choices: the calendar
// (the official one where the form names none the reader takes), the
// holidays and the rows that are right; a row not right yet, while it is
// typed, is left out.
struct PageToday {
  CalendarKind calendar = CalendarKind::Official;
  FamilyDayOptions family;
};
PageToday ReadTodayForm(const ChoiceTexts& choices);

}  // namespace moonsheet::web
