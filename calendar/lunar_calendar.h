// SPDX-License-Identifier: MIT
// A lunar calendar as plain data, whichever engine computed it: its months
// (lunar year, number, leap flag, first solar day, length) and the solar days
// of its 24 terms. Everything the family-day files, the conversion of single
// dates and the comparison of two calendars need is arithmetic on these.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gregorian/gregorian_days.h"

namespace moonsheet {

// A solar day: a date of the proleptic Gregorian calendar.
struct SolarDate {
  int32_t year;
  int16_t month;
  int16_t day;
};

using gregorian::DaysFromCivil;

// The Gregorian date of a day count from 1970-01-01; inverse of DaysFromCivil.
constexpr SolarDate CivilFromDays(int64_t days) {
  const gregorian::YearMonthDay date = gregorian::CivilFromDays(days);
  return {static_cast<int32_t>(date.year), static_cast<int16_t>(date.month),
          static_cast<int16_t>(date.day)};
}

constexpr int64_t DayNumber(const SolarDate& date) {
  return DaysFromCivil(date.year, date.month, date.day);
}

// True when the fields name a real Gregorian date.
constexpr bool IsValidCivilDate(int64_t year, int64_t month, int64_t day) {
  if (month < 1 || month > 12 || day < 1) {
    return false;
  }
  const SolarDate back = CivilFromDays(DaysFromCivil(year, month, day));
  return back.year == year && back.month == month && back.day == day;
}

// One lunar month.
struct LunarMonthSpan {
  int32_t lunarYear = 0;
  int16_t month = 0;  // 1 to 12
  bool leap = false;  // a leap month, numbered after the month before it
  SolarDate firstDay{};
  int16_t length = 0;  // 29 or 30 days

  int64_t FirstDayNumber() const { return DayNumber(firstDay); }
  friend bool operator==(const LunarMonthSpan& a, const LunarMonthSpan& b) {
    return a.lunarYear == b.lunarYear && a.month == b.month && a.leap == b.leap &&
           DayNumber(a.firstDay) == DayNumber(b.firstDay) && a.length == b.length;
  }
};

// A solar day the calendar file marks, with its lunar month and day.
struct MarkedDay {
  int64_t day = 0;  // DayNumber of the solar day
  int16_t month = 0;
  int16_t dayOfMonth = 0;
  bool leap = false;
};

// The solar day of one of the 24 terms: index 0 is 입춘 (sun at 315°), each
// next index 15° further, up to 23, 대한.
struct SolarTermDay {
  int16_t index = 0;
  SolarDate day{};
};

inline constexpr int16_t kTermCount = 24;
// The winter solstice (sun at 270°), the day of 동지.
inline constexpr int16_t kWinterSolsticeTerm = 21;

// The Korean names of the 24 terms, by index.
std::string_view TermName(int16_t index);

// Marks a leap month before its number, wherever a date is read or written:
// 윤6.10, 2023-윤02-01, 음력 2023년 윤2월 1일.
inline constexpr std::string_view kLeapMark = "윤";

// A lunar date: year, month, leap flag, day.
struct LunarDate {
  int32_t year = 0;
  int16_t month = 0;
  bool leap = false;
  int16_t day = 0;
  friend bool operator==(const LunarDate&, const LunarDate&) = default;
};

// The engine behind a calendar: the model (Selenday) or the official one.
class LunarCalendar {
 public:
  virtual ~LunarCalendar() = default;

  // The first and the last solar year the calendar serves.
  virtual int32_t FirstYear() const = 0;
  virtual int32_t LastYear() const = 0;

  // Every month whose days meet the solar years firstYear to lastYear, in
  // order and without gaps, followed by the month after them where the
  // calendar serves it (so that a leap month just past the range is known).
  // Both years must lie within FirstYear() to LastYear().
  virtual std::vector<LunarMonthSpan> MonthsCovering(int32_t firstYear, int32_t lastYear) const = 0;

  // The terms whose day falls in the solar year, in date order.
  virtual std::vector<SolarTermDay> TermsOfYear(int32_t year) const = 0;
};

// The month of a sorted, gapless list that holds the day, if any.
const LunarMonthSpan* MonthHolding(const std::vector<LunarMonthSpan>& months, int64_t dayNumber);

// The lunar date of the day, if the list's months hold it.
std::optional<LunarDate> LunarDateOf(const std::vector<LunarMonthSpan>& months, int64_t dayNumber);

// The month of the list with this year, number and leap flag, if any.
const LunarMonthSpan* FindMonth(const std::vector<LunarMonthSpan>& months, int32_t lunarYear,
                                int16_t month, bool leap);

}  // namespace moonsheet
