// SPDX-License-Identifier: MIT
// Solar-to-lunar and lunar-to-solar conversion of the Korean lunisolar
// calendar.
//
// A lunar month runs from the date of one new moon to the day before the date
// of the next. It takes its number from the principal solar term that falls in
// it; a month without one is a leap month and repeats the number before it. A
// twelfth month that begins in January belongs to the previous lunar year, and
// months 12 and 1 to 5 (and a leap eleventh month) are checked against the
// month before them and renumbered where the two disagree.
#pragma once

#include <cstdint>
#include <optional>

#include "calendar_unit/civil_calendar.h"

namespace calendar_unit {

struct LunarDate {
  int32_t lunarYear;
  int16_t lunarMonth;
  int16_t lunarDay;
  uint8_t leapMonth;  // 1 for a leap month
  // 1 for a month of 30 days, 0 for one of 29; empty for any other length
  // (which the lunation search does not produce).
  std::optional<uint8_t> longMonth;
};

// The month number of a principal term index (odd, 1 to 23).
constexpr int16_t MonthOfTerm(int16_t termIndex) {
  return static_cast<int16_t>((termIndex - 1) / 2 + 1);
}

// Month and day are read as the signed 16-bit fields of the calendar arithmetic.
LunarDate SolarToLunar(int32_t year, int16_t month, int16_t day);

// The solar date of a lunar date; empty when neither candidate lunation
// carries the lunar year and month, or when the month is not 1 to 12.
std::optional<CivilDate> LunarToSolar(int32_t lunarYear, int32_t lunarMonth, int16_t lunarDay,
                                      bool leapMonth);

}  // namespace calendar_unit
