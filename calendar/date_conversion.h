// SPDX-License-Identifier: MIT
// Single dates in either calendar (solar to lunar and back) and the months
// in which two calendars differ.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "calendar/lunar_calendar.h"
#include "text/language.h"

namespace moonsheet {

// "YYYY-MM-DD" with a real Gregorian date; the year has four digits or more.
std::optional<SolarDate> ParseSolarDate(std::string_view text);

// "YYYY-MM-DD" or "YYYY-윤MM-DD": the fields of a lunar date, month 1 to 12
// and day 1 to 30. Whether the calendar has that day is not checked here.
std::optional<LunarDate> ParseLunarDate(std::string_view text);

// YYYY-MM-DD, the year in at least four digits.
std::string FormatSolarDate(const SolarDate& date);

// 음력 YYYY년 M월 D일, with 윤 before the number of a leap month.
std::string FormatLunarDate(const LunarDate& date);

// The lunar date as the texts of the language name it: FormatLunarDate in
// Korean, "lunar YYYY-MM-DD" (the form convert --lunar reads) in English.
std::string LunarDateText(const LunarDate& date, Language language);

// The month's label in the same words: 음력 YYYY년 [윤]M월.
std::string FormatLunarMonth(const LunarMonthSpan& month);

// The calendars' names in the texts of convert, compare and today, and in
// their English texts.
inline constexpr std::string_view kModelConversionName = "모델 음력";
inline constexpr std::string_view kOfficialConversionName = "공식 음력";
inline constexpr std::string_view kEnglishModelConversionName = "the model calendar";
inline constexpr std::string_view kEnglishOfficialConversionName = "the official calendar";

// Converts dates one by one in a calendar, computing each range of months once.
class DateConverter {
 public:
  // calendarName names the calendar in messages ("공식 음력", "the official
  // calendar"), which are in the language given.
  DateConverter(const LunarCalendar& calendar, std::string calendarName,
                Language language = Language::Korean)
      : calendar_(calendar), calendarName_(std::move(calendarName)), language_(language) {}

  // Both ways accept exactly the dates whose solar day lies from the first
  // day of the calendar's first year to the last day of its last year.

  // The lunar date of the solar day, or a message why there is none.
  std::variant<LunarDate, std::string> ToLunar(const SolarDate& date);

  // The solar day of the lunar date, or a message why there is none:
  // a year the calendar does not serve, a leap month the year does not have,
  // day 30 of a month of 29 days. Nothing is rolled over.
  std::variant<SolarDate, std::string> ToSolar(const LunarDate& date);

  // The day the calendar keeps for a lunar month and day of a year, as the
  // family days place it: day 30 of a month that has 29 days that year falls
  // on day 29. The date itself otherwise, and when the calendar lacks the
  // month (ToSolar then says why).
  LunarDate DayKept(const LunarDate& date);

  // What a line says of a date that DayKept moved, in the converter's
  // language: "음력 2025년 12월은 29일까지라 12월 30일을 12월 29일에 둡니다."
  std::string DayMovedText(const LunarDate& asked, const LunarDate& kept) const;

 private:
  const std::vector<LunarMonthSpan>& Months(int32_t firstYear, int32_t lastYear);
  // The month of the lunar date, when the calendar serves its year and has it.
  const LunarMonthSpan* MonthOf(const LunarDate& date);
  std::string RangeText() const;
  bool InRange(int64_t dayNumber) const;

  const LunarCalendar& calendar_;
  std::string calendarName_;
  Language language_;
  std::map<std::pair<int32_t, int32_t>, std::vector<LunarMonthSpan>> months_;
};

struct CalendarComparison {
  // One line per month whose first day or number differs, with both versions.
  std::vector<std::string> monthLines;
  int64_t differingDays = 0;  // solar days whose lunar dates differ
  int64_t days = 0;           // solar days compared
  std::string summary;        // the line that counts them
};

// Compares the lunar dates of every day of the solar years in two calendars,
// and lists the months that differ, in the language. Both calendars must
// serve the years.
CalendarComparison CompareCalendars(const LunarCalendar& first, std::string_view firstName,
                                    const LunarCalendar& second, std::string_view secondName,
                                    int32_t firstYear, int32_t lastYear,
                                    Language language = Language::Korean);

}  // namespace moonsheet
