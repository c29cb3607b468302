// SPDX-License-Identifier: MIT
#include "model_table.h"

namespace calendar_tables {
namespace {

constexpr uint32_t Field(uint32_t run, uint32_t shift, uint32_t bits) {
  return (run >> shift) & ((1U << bits) - 1U);
}

// Days of a month in the model's calendar (its own leap rule).
constexpr int16_t MonthLength(int32_t year, int16_t month) {
  constexpr int16_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return static_cast<int16_t>(kDays[month - 1] + (month == 2 ? calendar_unit::LeapDay(year) : 0));
}

constexpr int16_t kLongestLunarMonth = 30;
constexpr uint32_t kShortLunarMonth = 29;

}  // namespace

std::optional<calendar_unit::LunarDate> ModelSolarToLunar(int32_t year, int16_t month,
                                                          int16_t day) {
  if (year < kModelFirstYear || year > kModelLastYear || month < 1 || month > 12 || day < 1 ||
      day > MonthLength(year, month)) {
    return std::nullopt;
  }
  const uint32_t start = kModelYearStarts[year - kModelFirstYear];
  const uint32_t firstMonth = start >> kYearMonthShift;
  const uint32_t before = Field(start, 0, kYearMonthShift);
  uint32_t index = firstMonth;
  // Days into the month holding 1 January, then into the later months.
  auto remaining = static_cast<uint32_t>(calendar_unit::DayOfYear(year, month, day) - 1) + before;
  for (;;) {
    const uint32_t length = kShortLunarMonth + Field(kModelMonths[index], kMonthLongBit, 1);
    if (remaining < length) break;
    remaining -= length;
    ++index;
  }
  const uint32_t fields = kModelMonths[index];
  // Only the month holding 1 January can begin in the year before.
  const int32_t startYear = index == firstMonth && before > 0 ? year - 1 : year;
  calendar_unit::LunarDate date{};
  date.lunarYear = startYear + static_cast<int32_t>(Field(fields, kMonthYearBit, 1)) - 1;
  date.lunarMonth = static_cast<int16_t>(Field(fields, kMonthNumberShift, 4));
  date.lunarDay = static_cast<int16_t>(1 + remaining);
  date.leapMonth = static_cast<uint8_t>(Field(fields, kMonthLeapBit, 1));
  date.longMonth = static_cast<uint8_t>(Field(fields, kMonthLongBit, 1));
  return date;
}

std::optional<std::optional<calendar_unit::CivilDate>> ModelLunarToSolar(int32_t lunarYear,
                                                                         int32_t month, int16_t day,
                                                                         bool leap) {
  if (lunarYear < kModelFirstYear || lunarYear > kModelLastYear || month < 1 || month > 12 ||
      day < 1 || day > kLongestLunarMonth) {
    return std::nullopt;
  }
  const int32_t index = 2 * (month - 1) + (leap ? 1 : 0);
  const uint8_t delta = kModelMonthDeltas[lunarYear - kModelFirstYear][index];
  if (delta == kNoMonth) {
    return std::optional<calendar_unit::CivilDate>{};
  }
  const int64_t offset = int64_t{kModelMonthBases[lunarYear - kModelFirstYear]} +
                         kShortLunarMonth * (month - 1) + delta;
  return calendar_unit::DateOfDayNumber(calendar_unit::DaysBeforeYear(lunarYear) + offset + day -
                                        1);
}

}  // namespace calendar_tables
