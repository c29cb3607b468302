// SPDX-License-Identifier: MIT
// The official Korean lunisolar calendar, computed from precise astronomy:
// months start on the civil day (Korean standard time of the day) that holds
// the new moon, the month holding the winter solstice is the 11th, and the
// first month without a principal term between two 11th months 13 new moons
// apart is the leap month.
#pragma once

#include <cstdint>
#include <vector>

namespace official_calendar {

// Solar years the calendar serves: Korea kept older calendars before 1900.
// The programs read these years from calendar_tables/calendar_limits.h, which
// this engine sits below; the tables' generator asserts at compile time that
// the two agree.
inline constexpr int32_t kFirstSolarYear = 1900;
inline constexpr int32_t kLastSolarYear = 2298;

// A Gregorian date.
struct CivilDay {
  int32_t year;
  int16_t month;  // 1 to 12
  int16_t day;    // 1 to 31
  friend bool operator==(const CivilDay&, const CivilDay&) = default;
};

struct LunarMonth {
  int32_t lunarYear;
  int16_t month;  // 1 to 12
  bool leap;      // a leap month, numbered after the month before it
  CivilDay firstDay;
  int16_t length;  // 29 or 30 days
  friend bool operator==(const LunarMonth&, const LunarMonth&) = default;
};

// One of the 24 solar terms: index 0 is the Start of Spring (입춘, sun at
// 315°), each next index 15° further, up to 23, Greater Cold (대한, 300°).
struct TermDay {
  int16_t index;
  CivilDay day;  // the civil day in Korean time that holds the instant
  friend bool operator==(const TermDay&, const TermDay&) = default;
};

// Every month whose days meet the solar years firstYear to lastYear, in order,
// without gaps. Both years must lie within kFirstSolarYear..kLastSolarYear.
// Work is spread over up to `threads` threads (0: one per core); the result
// does not depend on it.
std::vector<LunarMonth> MonthsCovering(int32_t firstYear, int32_t lastYear, unsigned threads = 0);

// The solar terms whose civil day falls in the solar year, in date order.
std::vector<TermDay> TermsOfYear(int32_t year);

}  // namespace official_calendar
