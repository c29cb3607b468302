// SPDX-License-Identifier: MIT
// Gregorian dates as a count of days, and the civil day of an instant.
#pragma once

#include <cstdint>

#include "official_calendar.h"

namespace official_calendar {

// Days from 1970-01-01 to the date (negative before it); proleptic Gregorian.
constexpr int64_t DayNumberFromCivil(const CivilDay& d) {
  const int64_t y = d.year - (d.month <= 2 ? 1 : 0);
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yearOfEra = y - era * 400;
  const int64_t monthFromMarch = d.month > 2 ? d.month - 3 : d.month + 9;
  const int64_t dayOfYear = (153 * monthFromMarch + 2) / 5 + d.day - 1;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

// The date of a day count from 1970-01-01; inverse of DayNumberFromCivil.
constexpr CivilDay CivilFromDayNumber(int64_t days) {
  const int64_t z = days + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t dayOfEra = z - era * 146097;
  const int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
  const int64_t day = dayOfYear - (153 * monthFromMarch + 2) / 5 + 1;
  const int64_t month = monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9;
  const int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  return CivilDay{static_cast<int32_t>(year), static_cast<int16_t>(month),
                  static_cast<int16_t>(day)};
}

static_assert(DayNumberFromCivil(CivilDay{1970, 1, 1}) == 0);
static_assert(CivilFromDayNumber(DayNumberFromCivil(CivilDay{2033, 9, 8})) == CivilDay{2033, 9, 8});

// Julian date of 1970-01-01 00:00.
inline constexpr double kJulianDateOfDayZero = 2440587.5;

// An instant placed in the civil time of the calendar.
struct CivilInstant {
  int64_t dayNumber;         // the civil day that holds the instant
  double secondsToMidnight;  // distance to the nearer civil midnight
};

// The civil day, in the calendar's zone, of an instant given as a Julian date
// in Universal Time.
CivilInstant CivilInstantFromUt(double julianDateUt);

// The zone offset from UTC, in minutes, in force at an instant (Julian date, UT).
int32_t ZoneOffsetMinutes(double julianDateUt);

}  // namespace official_calendar
