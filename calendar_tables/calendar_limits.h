// SPDX-License-Identifier: MIT
// The solar years each calendar serves, in one table: the tables, the range
// checks of every front end and their messages all read them here.
#pragma once

#include <array>
#include <cstdint>

namespace calendar_tables {

// Which calendar a file follows.
enum class CalendarKind : uint8_t {
  Model,     // Selenday's model (SolarToLunar, LunarToSolar)
  Official,  // the official calendar (SolarToLunarOfficial, LunarToSolarOfficial)
};

// The first and last solar year a calendar serves, both included.
struct CalendarLimits {
  CalendarKind calendar;
  int32_t firstYear;
  int32_t lastYear;
};

inline constexpr std::array<CalendarLimits, 2> kCalendarLimits = {{
    // The model's table and its search answer these years alike.
    {CalendarKind::Model, -2085, 2298},
    // Korea kept older calendars before 1900; the engine's ΔT is trusted to 2298.
    {CalendarKind::Official, 1900, 2298},
}};

constexpr CalendarLimits LimitsOf(CalendarKind calendar) {
  for (const CalendarLimits& limits : kCalendarLimits) {
    if (limits.calendar == calendar) {
      return limits;
    }
  }
  return kCalendarLimits[0];
}

constexpr bool ServesYear(CalendarKind calendar, int64_t year) {
  const CalendarLimits limits = LimitsOf(calendar);
  return year >= limits.firstYear && year <= limits.lastYear;
}

}  // namespace calendar_tables
