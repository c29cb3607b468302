// SPDX-License-Identifier: MIT
#include "generate/message_texts.h"

#include "generate/year_range.h"

namespace moonsheet {
namespace {

// Keeps the command's texts as one table per language and picks between them, so callers name a
// meaning and not a language. The entries are matched to the fields of CommandTexts by position
// alone, and all are string views, so two swapped entries would still compile. The static_asserts
// below stop the build when a text names other years than the calendar limits.
constexpr CommandTexts kKoreanTexts = {
    kFirstAfterLastText,
    kOutOfRangeText,
    kProgressText,
    kLibraryNotLoadedText,
    kDoneText,
    kWriteFailedText,
    kBeforeYearOneText,
    kOfficialRangeText,
    kOfficialRangeModelOptionText,
    kModelDiffersText,
    kCancelledText,
    kTargetIsInputText,
    kTargetNotAFileText,
    kYearOutsideCalendarText,
    kFeedOverBudgetText,
};

// Callers pass the same argument list for either language, so each pattern must take its
// placeholders in the order of the Korean one; modelDiffers, for example, takes first year, last
// year, then days.
constexpr CommandTexts kEnglishTexts = {
    "The first year cannot be after the last year.\n(first year: %d, last year: %d)",
    "Only the years -2085 to 2298 can be written.\n(first year: %d, last year: %d)",
    "First year: %d,\nlast year: %d.\n\nWriting the ics file...",
    "The conversion library Selenday cannot be loaded. Please check it.",
    "\"%s\" written.",
    "\"%s\" cannot be saved. Please check the folder and its permissions.",
    "iCalendar has no dates before the year 1, so this file cannot be written.\n"
    "(first year: %d, last year: %d)",
    "The official calendar serves the years 1900 to 2298 only; other calendars were kept "
    "before 1900.\n(first year: %d, last year: %d)",
    "The official calendar serves the years 1900 to 2298 only. Write other years with the "
    "model (--calendar=model). (first year: %d, last year: %d)",
    "Note: in %d to %d the model differs from the official calendar on %s days. "
    "Give --calendar=official to write the official calendar.",
    "Cancelled; the file was not saved.",
    "\"%s\" is a file this run reads (an events file or the program); it is not "
    "overwritten. Please give another name.",
    "\"%s\" is not a regular file (a device, pipe, socket or folder); no file is written "
    "in its place.",
    "A year of birth or death, %s, lies outside the years %s to %s of this calendar.",
    "This calendar's feed of %s years would be about %s MiB, more than the %s MiB the server "
    "makes. Its size comes from %s rows with %s reminders between them and %s day markers a "
    "month. Drop rows or reminders, or mark fewer days (the 1st and the 15th, or none).",
};

// The texts that name a calendar's years name those of kCalendarLimits.
static_assert(NamesYearsOf(kOutOfRangeText, CalendarKind::Model, "~"));
// The separator is passed because the languages join the years differently, "~" in Korean and " to
// " in English.
static_assert(NamesYearsOf(kEnglishTexts.outOfRange, CalendarKind::Model, " to "));
static_assert(NamesYearsOf(kOfficialRangeText, CalendarKind::Official, "~"));
static_assert(NamesYearsOf(kEnglishTexts.officialRange, CalendarKind::Official, " to "));
static_assert(NamesYearsOf(kOfficialRangeModelOptionText, CalendarKind::Official, "~"));
// The texts for modelDiffers and yearOutsideCalendar receive their years as arguments, so they
// need no such check.
static_assert(NamesYearsOf(kEnglishTexts.officialRangeModelOption, CalendarKind::Official, " to "));

}  // namespace

// Every value but English gets the Korean table. The reference is to a constant that lives as long
// as the program, so callers may keep it.
const CommandTexts& TextsFor(Language language) {
  return language == Language::English ? kEnglishTexts : kKoreanTexts;
}

// The start year fills the first placeholder: -5 and 10 turn "first year: %d, last year: %d" into
// "first year: -5, last year: 10".
std::string FormatYearsText(std::string_view pattern, int32_t startYear, int32_t endYear) {
  return FormatText(pattern, {std::to_string(startYear), std::to_string(endYear)});
}

}  // namespace moonsheet
