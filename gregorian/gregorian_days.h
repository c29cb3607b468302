// SPDX-License-Identifier: MIT
// Gregorian dates as a signed count of days from 1970-01-01, in the proleptic
// Gregorian calendar (no 4000-year exception): the one day arithmetic of the
// programs and of the official calendar. Valid for every year a 32-bit day
// count reaches.
#pragma once

#include <cstdint>

namespace gregorian {

struct YearMonthDay {
  int64_t year;
  int64_t month;  // 1 to 12
  int64_t day;    // 1 to 31
};

// Days from 1970-01-01 to the date; negative before it.
constexpr int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day) {
  year -= month <= 2 ? 1 : 0;
  const int64_t era = (year >= 0 ? year : year - 399) / 400;  // floor division
  const int64_t yearOfEra = year - era * 400;
  const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

// The date of a day count from 1970-01-01; inverse of DaysFromCivil.
constexpr YearMonthDay CivilFromDays(int64_t days) {
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;  // floor division
  const int64_t dayOfEra = days - era * 146097;
  const int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
  const int64_t day = dayOfYear - (153 * monthFromMarch + 2) / 5 + 1;
  const int64_t month = monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9;
  const int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  return {year, month, day};
}

// The days of the month in the year, 28 to 31.
constexpr int64_t DaysInMonth(int64_t year, int64_t month) {
  return DaysFromCivil(month == 12 ? year + 1 : year, month == 12 ? 1 : month + 1, 1) -
         DaysFromCivil(year, month, 1);
}

// The day of the week of a day count from 1970-01-01, a Thursday: 0 for
// Sunday to 6 for Saturday. Valid for every count (floor modulo).
constexpr int64_t WeekdayFromDays(int64_t days) {
  constexpr int64_t kThursday = 4;
  const int64_t weekday = (days + kThursday) % 7;
  return weekday < 0 ? weekday + 7 : weekday;
}

static_assert(DaysFromCivil(1970, 1, 1) == 0);
static_assert(DaysFromCivil(2000, 3, 1) - DaysFromCivil(2000, 2, 28) == 2);  // 2000 is a leap year
static_assert(DaysFromCivil(1900, 3, 1) - DaysFromCivil(1900, 2, 28) == 1);  // 1900 is not
static_assert(CivilFromDays(DaysFromCivil(-1, 12, 31)).year == -1);

}  // namespace gregorian
