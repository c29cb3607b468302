// SPDX-License-Identifier: MIT
// Gregorian dates as a count of days, and the civil day of an instant.
#pragma once

#include <cstdint>

#include "gregorian/gregorian_days.h"
#include "official_calendar/official_calendar.h"

namespace official_calendar {

// Days from 1970-01-01 to the date (negative before it); proleptic Gregorian.
constexpr int64_t DayNumberFromCivil(const CivilDay& d) {
  return gregorian::DaysFromCivil(d.year, d.month, d.day);
}

// The date of a day count from 1970-01-01; inverse of DayNumberFromCivil.
constexpr CivilDay CivilFromDayNumber(int64_t days) {
  const gregorian::YearMonthDay date = gregorian::CivilFromDays(days);
  return CivilDay{static_cast<int32_t>(date.year), static_cast<int16_t>(date.month),
                  static_cast<int16_t>(date.day)};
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
