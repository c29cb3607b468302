// SPDX-License-Identifier: MIT
// The package's conversions, answered by Selenday's four exports alone: the
// lunar date of a solar day with the length of its month, the solar day of a
// lunar date checked by converting it back, and the lunar dates of a run of
// consecutive days, a month at a time. Each calendar converts the solar days
// that single-date conversion serves everywhere else (DateConverter): the
// official calendar 1900-01-01 to 2298-12-31, the model 0001-01-01 to
// 2298-12-31.
#pragma once

#include <cstdint>

#include "calendar/lunar_calendar.h"
#include "calendar_tables/calendar_limits.h"

namespace moonsheet::npm {

using calendar_tables::CalendarKind;

// What a conversion returns: SELENDAY_OK, or the SELENDAY_ERROR_ code of
// selenday.h that says why it converted nothing.
using Status = int32_t;

// The first and the last solar year the calendar converts here.
int32_t FirstConvertedYear(CalendarKind calendar);
int32_t LastConvertedYear(CalendarKind calendar);

// A solar day's lunar date.
struct LunarDay {
  int32_t year = 0;
  int16_t month = 0;  // 1 to 12
  int16_t day = 0;    // 1 to 30
  bool leap = false;
  int16_t monthDays = 0;  // 29 or 30
  int64_t dayNumber = 0;  // the solar day, counted from 1970-01-01
};

// The lunar date of the solar date year-month-day (any integers).
Status LunarDayOf(CalendarKind calendar, int64_t year, int64_t month, int64_t day,
                  LunarDay& result);

// The solar day of the lunar date (any integers). A date is converted only
// when the calendar has it: the model's own LunarToSolar rolls a missing
// leap month over to the ordinary one and day 30 of a short month to the next
// month, so every answer is converted back and must give the date asked for.
Status SolarDayOf(CalendarKind calendar, int64_t year, int64_t month, int64_t day, bool leap,
                  SolarDate& result);

// Where LunarDaysFrom writes: one element per day in each column.
struct LunarColumns {
  int32_t* years;
  uint8_t* months;
  uint8_t* days;
  uint8_t* leaps;      // 1 for a day of a leap month
  uint8_t* monthDays;  // 29 or 30
};

// The lunar dates of count consecutive solar days from firstDay (a day
// number), each day of a month filled from its first one converted. Writes
// nothing unless the calendar converts every one of the days.
Status LunarDaysFrom(CalendarKind calendar, int64_t firstDay, int64_t count,
                     const LunarColumns& columns);

}  // namespace moonsheet::npm
