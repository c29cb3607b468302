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

}  // namespace

std::optional<calendar_unit::LunarDate> ModelSolarToLunar(int32_t year, int16_t month,
                                                          int16_t day) {
  if (year < kModelFirstYear || year > kModelLastYear || month < 1 || month > 12 || day < 1 ||
      day > MonthLength(year, month)) {
    return std::nullopt;
  }
  const uint32_t start = kModelYearStarts[year - kModelFirstYear];
  const uint32_t firstRun = start >> kYearRunShift;
  const uint32_t before = Field(start, 0, kYearRunShift);
  uint32_t run = firstRun;
  // Days into the run holding 1 January, then into the later runs.
  auto remaining = static_cast<uint32_t>(calendar_unit::DayOfYear(year, month, day) - 1) + before;
  for (;;) {
    const uint32_t length = Field(kModelRuns[run], kRunLengthShift, 6);
    if (remaining < length) break;
    remaining -= length;
    ++run;
  }
  const uint32_t fields = kModelRuns[run];
  // Only the run holding 1 January can begin in the year before.
  const int32_t startYear = run == firstRun && before > 0 ? year - 1 : year;
  calendar_unit::LunarDate date{};
  date.lunarYear = startYear + static_cast<int32_t>(Field(fields, kRunYearShift, 3)) - kRunYearBias;
  date.lunarMonth = static_cast<int16_t>(Field(fields, kRunMonthShift, 4));
  date.lunarDay = static_cast<int16_t>(Field(fields, kRunFirstDayShift, 6) + remaining);
  date.leapMonth = static_cast<uint8_t>(Field(fields, kRunLeapShift, 1));
  const uint32_t longMonth = Field(fields, kRunLongShift, 2);
  if (longMonth != kLongMonthNone) {
    date.longMonth = static_cast<uint8_t>(longMonth);
  }
  return date;
}

std::optional<std::optional<calendar_unit::CivilDate>> ModelLunarToSolar(int32_t lunarYear,
                                                                         int32_t month, int16_t day,
                                                                         bool leap) {
  if (lunarYear < kModelFirstYear || lunarYear > kModelLastYear || month < 1 || month > 12 ||
      day < 1 || day > kLongestLunarMonth) {
    return std::nullopt;
  }
  const int16_t offset =
      kModelMonthStarts[lunarYear - kModelFirstYear][2 * (month - 1) + (leap ? 1 : 0)];
  if (offset == kNoMonth) {
    return std::optional<calendar_unit::CivilDate>{};
  }
  return calendar_unit::DateOfDayNumber(calendar_unit::DaysBeforeYear(lunarYear) + offset + day -
                                        1);
}

}  // namespace calendar_tables
