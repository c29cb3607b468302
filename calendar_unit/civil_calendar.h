// SPDX-License-Identifier: MIT
// The library's civil calendar: Gregorian month lengths and leap rule without
// limit in either direction, year 0 and negative years included, and one more
// rule: a year divisible by 4000 is a common year.
//
// Fields outside their ranges are counted on by plain addition (day 0 is the
// last day of the month before, month 13 is January of the next year, months
// of 1 or less count like January), and the arithmetic keeps the widths that
// the literal reference (reference/) keeps: 16-bit day-of-year sums and
// 32-bit day differences wrap around instead of overflowing.
#pragma once

#include <cstdint>

namespace calendar_unit {

struct CivilDate {
  int32_t year;
  int16_t month;
  int16_t day;
  friend bool operator==(const CivilDate&, const CivilDate&) = default;
};

// A civil clock reading to the minute, without seconds or time zone.
struct Instant {
  int32_t year;
  int16_t month;
  int16_t day;
  int16_t hour;
  int16_t minute;
  constexpr CivilDate Date() const { return {year, month, day}; }
  friend bool operator==(const Instant&, const Instant&) = default;
};

inline constexpr int64_t kMinutesPerHour = 60;
inline constexpr int64_t kMinutesPerDay = 1440;

// Floor division and modulo for a positive divisor.
constexpr int64_t FloorDiv(int64_t a, int64_t b) { return a / b - (a % b < 0 ? 1 : 0); }
constexpr int64_t FloorMod(int64_t a, int64_t b) { return a - FloorDiv(a, b) * b; }

// DaysTo1991: a start year and the days from 1 January of that year to
// 1 January 1991. The literal day walk (reference/reference_calendar.cpp)
// jumps through it; the closed form
// below reaches the same counts directly, and the tests hold the two together.
struct DaysTo1991Row {
  int32_t startYear;
  int32_t daysTo1991;
};
inline constexpr DaysTo1991Row DaysTo1991[] = {
    {-9000, 4014377}, {-8000, 3649135}, {-7000, 3283893}, {-6000, 2918651}, {-5000, 2553408},
    {-4000, 2188166}, {-3000, 1822924}, {-2000, 1457682}, {-1750, 1366371}, {-1500, 1275060},
    {-1250, 1183750}, {-1000, 1092439}, {-750, 1001128},  {-500, 909818},   {-250, 818507},
    {0, 727197},      {250, 635887},    {500, 544576},    {750, 453266},    {1000, 361955},
    {1250, 270644},   {1500, 179334},   {1750, 88023}};

// 1 in a leap year, 0 in a common year; any year.
constexpr int32_t LeapDay(int64_t year) {
  return (year % 4 == 0) - (year % 100 == 0) + (year % 400 == 0) - (year % 4000 == 0);
}

// Days from 1 January of year 0 to 1 January of `year`, negative before year 0.
// Exact for |year| < 2^50.
constexpr int64_t DaysBeforeYear(int64_t year) {
  const int64_t last = year - 1;
  return 365 * year + (FloorDiv(last, 4) + 1) - (FloorDiv(last, 100) + 1) +
         (FloorDiv(last, 400) + 1) - (FloorDiv(last, 4000) + 1);
}

// The ordinal day of a date within its year (1 January is 1), with months
// outside 1 to 12 and days outside the month counted on; a 16-bit sum.
int16_t DayOfYear(int32_t year, int16_t month, int16_t day);

// date1 - date2 in days, a 32-bit count.
int32_t DaysBetween(const CivilDate& date1, const CivilDate& date2);

// instant1 - instant2 in minutes.
int64_t MinutesBetween(int32_t year1, int16_t month1, int16_t day1, int16_t hour1, int16_t minute1,
                       int32_t year2, int16_t month2, int16_t day2, int16_t hour2, int16_t minute2);
int64_t MinutesBetween(const Instant& instant1, const Instant& instant2);

// Days from 1 January of year 0 to the date, as DayOfYear counts the date.
int64_t DayNumber(const CivilDate& date);

// The normalised civil date of a day number (the inverse of DayNumber).
CivilDate DateOfDayNumber(int64_t dayNumber);

}  // namespace calendar_unit
