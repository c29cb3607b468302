// SPDX-License-Identifier: MIT
#include "web/page_choices.h"

#include <optional>
#include <string_view>
#include <utility>

#include "text/text_reading.h"

namespace moonsheet::web {
namespace {

// The page is in Korean.
constexpr Language kPageLanguage = Language::Korean;

// The page's own words for its year fields, which hold no default.
constexpr std::string_view kYearText = "정수를 입력하십시오.";
constexpr std::string_view kYearsPerFileText = "0 이상의 정수를 입력하십시오.";

// The name of a row's field in the page, as its inputs' data-field.
std::string_view RowFieldName(FamilyRowField field) {
  switch (field) {
    case FamilyRowField::Month:
      return "month";
    case FamilyRowField::Day:
      return "day";
    case FamilyRowField::Reminders:
      return "reminders";
    case FamilyRowField::Born:
      return "born";
    case FamilyRowField::Died:
      return "died";
    case FamilyRowField::Name:
      break;
  }
  return "name";
}

// The problem as the page shows it: its message names the field by the
// page's label; the field itself is named as the page's answers name it, by
// the API's JSON name, which the page's JavaScript finds its input by.
PageProblem ProblemOf(const ChoiceProblem& problem) {
  if (problem.field == ChoiceField::Family && problem.row) {
    return {std::string(RowFieldName(problem.rowField)), static_cast<int32_t>(*problem.row),
            problem.message};
  }
  return {std::string(ChoiceFieldName(problem.field, FieldNaming::Json)), -1, problem.message};
}

// A whole number of 32 bits, blanks around it dropped.
std::optional<int32_t> WholeNumber(std::string_view text) {
  return ParseWholeNumber<int32_t>(TrimBlanks(text));
}

}  // namespace

std::vector<FamilyEntry> EntriesOfRows(const std::vector<FamilyRowFields>& rows) {
  std::vector<FamilyEntry> entries;
  entries.reserve(rows.size());
  for (const FamilyRowFields& row : rows) {
    entries.push_back({FamilyEntryForm::Row, row, {}});
  }
  return entries;
}

std::variant<PageRun, PageProblem> ReadPageForm(const PageForm& form) {
  PageRun run;
  const std::pair<std::string_view, const std::string&> years[] = {{"first", form.first},
                                                                   {"last", form.last}};
  for (const auto& [field, text] : years) {
    const std::optional<int32_t> year = WholeNumber(text);
    if (!year) {
      return PageProblem{std::string(field), -1, std::string(kYearText)};
    }
    (field == "first" ? run.first : run.last) = *year;
  }
  if (!IsEmptyChoice(form.yearsPerFile)) {
    const std::optional<int32_t> perFile = WholeNumber(form.yearsPerFile);
    if (!perFile || *perFile < 0) {
      return PageProblem{"yearsPerFile", -1, std::string(kYearsPerFileText)};
    }
    run.yearsPerFile = *perFile;
  }
  auto read = ReadChoiceTexts(form.choices, FieldNaming::Page, kPageLanguage);
  if (const auto* problem = std::get_if<ChoiceProblem>(&read)) {
    return ProblemOf(*problem);
  }
  run.choices = std::get<FileChoices>(std::move(read));
  return run;
}

PageForm FirstVisitPageForm(int32_t thisYear) {
  // One file: no years per file.
  return {.first = std::to_string(thisYear),
          .last = std::to_string(thisYear + kFirstVisitYearsAhead),
          .yearsPerFile = std::to_string(0),
          .choices = FirstVisitChoiceTexts()};
}

std::variant<std::vector<Anniversary>, PageProblem> ReadPageRows(
    const std::vector<FamilyRowFields>& rows) {
  FamilyDayOptions family;
  if (const std::optional<ChoiceProblem> problem =
          ReadFamilyEntries(EntriesOfRows(rows), FieldNaming::Page, kPageLanguage, family)) {
    return ProblemOf(*problem);
  }
  return std::move(family.anniversaries);
}

PageToday ReadTodayForm(const ChoiceTexts& choices) {
  PageToday today;
  FileChoices calendar;
  if (!ReadChoiceText(ChoiceField::Calendar, choices.calendar, FieldNaming::Json, kPageLanguage,
                      calendar)) {
    today.calendar = calendar.calendar;
  }
  for (const FamilyEntry& entry : choices.family) {
    if (today.family.anniversaries.size() >= kMaxFamilyRows) {
      break;  // a calendar holds no more
    }
    FamilyDayOptions row;
    if (!ReadFamilyEntries({entry}, FieldNaming::Json, kPageLanguage, row)) {
      today.family.anniversaries.insert(today.family.anniversaries.end(), row.anniversaries.begin(),
                                        row.anniversaries.end());
    }
  }
  today.family.holidays = choices.holidays;
  return today;
}

}  // namespace moonsheet::web
