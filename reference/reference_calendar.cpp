// SPDX-License-Identifier: MIT
// Day arithmetic and the instant search, transcribed step by step.
#include <array>
#include <cstddef>

#include "reference/reference.h"

namespace reference {
namespace {

// Months 1 to 12 of a common year; February gains the leap day.
constexpr std::array<int16_t, 12> kCommonMonthLengths = {31, 28, 31, 30, 31, 30,
                                                         31, 31, 30, 31, 30, 31};
constexpr int16_t kLengthAboveDecember = 31;  // months 13 and above
constexpr int16_t kFebruary = 2;
constexpr int16_t kDecember = 12;
constexpr int16_t kLastDayOfDecember = 31;
constexpr int32_t kJumpTargetYear = 1991;  // the year every DaysTo1991 row leads to
constexpr int32_t kLastYearBeforeJumpTarget = 1990;
constexpr int64_t kHoursPerDay = 24;

// [divisible by 4] - [by 100] + [by 400] - [by 4000]: a zero remainder, so
// the sign of the year plays no part.
int16_t LeapDay(int32_t year) {
  return static_cast<int16_t>((year % 4 == 0 ? 1 : 0) - (year % 100 == 0 ? 1 : 0) +
                              (year % 400 == 0 ? 1 : 0) - (year % 4000 == 0 ? 1 : 0));
}

// Every start year of DaysTo1991 is a multiple of this, which lets the walk
// skip the table lookup for most years.
constexpr int32_t kRowYearSpacing = 250;
constexpr bool RowsAreSpaced() {
  for (const auto& row : calendar_unit::DaysTo1991) {
    if (row.startYear % kRowYearSpacing != 0) {
      return false;
    }
  }
  return true;
}
static_assert(RowsAreSpaced());

// The DaysTo1991 row that starts at `year`, or null.
const calendar_unit::DaysTo1991Row* RowStartingAt(int32_t year) {
  if (year % kRowYearSpacing != 0) {
    return nullptr;
  }
  for (const auto& row : calendar_unit::DaysTo1991) {
    if (row.startYear == year) {
      return &row;
    }
  }
  return nullptr;
}

// The length of month k of `year` from the table (k >= 1). The day walks call
// it for every month of every year they visit.
inline int16_t LengthOfMonth(int32_t year, int32_t k) {
  if (k > kDecember) {
    return kLengthAboveDecember;
  }
  const int16_t common = kCommonMonthLengths[static_cast<std::size_t>(k - 1)];
  return k == kFebruary ? static_cast<int16_t>(common + LeapDay(year)) : common;
}

// 32-bit sums wrap around rather than overflow.
int32_t Add32(int32_t a, int64_t b) { return static_cast<int32_t>(int64_t{a} + b); }

}  // namespace

int16_t MonthLength(int32_t year, int16_t month) { return LengthOfMonth(year, month); }

int16_t DayOfYear(int32_t year, int16_t month, int16_t day) {
  int16_t s = 0;
  for (int32_t k = 1; k <= month - 1; ++k) {
    s = static_cast<int16_t>(s + LengthOfMonth(year, k));
  }
  return static_cast<int16_t>(day + s);
}

int32_t DaysBetween(int32_t year1, int16_t month1, int16_t day1, int32_t year2, int16_t month2,
                    int16_t day2) {
  if (year1 == year2) {
    return DayOfYear(year1, month1, day1) - DayOfYear(year2, month2, day2);
  }
  const bool firstIsUpper = year1 > year2;
  const int32_t sign = firstIsUpper ? 1 : -1;
  const int32_t lowerYear = firstIsUpper ? year2 : year1;
  const int16_t lowerMonth = firstIsUpper ? month2 : month1;
  const int16_t lowerDay = firstIsUpper ? day2 : day1;
  const int32_t upperYear = firstIsUpper ? year1 : year2;
  const int16_t upperMonth = firstIsUpper ? month1 : month2;
  const int16_t upperDay = firstIsUpper ? day1 : day2;

  // The days of the lower year after the lower date.
  int32_t acc = DayOfYear(lowerYear, kDecember, kLastDayOfDecember) -
                DayOfYear(lowerYear, lowerMonth, lowerDay);
  int32_t y = lowerYear + 1;
  while (y <= upperYear - 1) {
    if (upperYear - 1 > kLastYearBeforeJumpTarget) {  // the upper year is 1992 or later
      if (const auto* row = RowStartingAt(y)) {
        acc = Add32(acc, row->daysTo1991);
        y = kJumpTargetYear;
      }
    }
    acc = Add32(acc, DayOfYear(y, kDecember, kLastDayOfDecember));
    y = y + 1;
  }
  return static_cast<int32_t>(sign *
                              int64_t{Add32(acc, DayOfYear(upperYear, upperMonth, upperDay))});
}

int64_t MinutesBetween(int32_t year1, int16_t month1, int16_t day1, int16_t hour1, int16_t minute1,
                       int32_t year2, int16_t month2, int16_t day2, int16_t hour2,
                       int16_t minute2) {
  const int64_t days = DaysBetween(year1, month1, day1, year2, month2, day2);
  int64_t m = days * kHoursPerDay;
  m = m * calendar_unit::kMinutesPerHour;
  const int32_t hours = int32_t{hour1} - int32_t{hour2};
  const int32_t minutes = int32_t{minute1} - int32_t{minute2};
  return m + int64_t{hours} * calendar_unit::kMinutesPerHour + int64_t{minutes};
}

void InstantFromOffset(int32_t referenceYear, int16_t referenceMonth, int16_t referenceDay,
                       int64_t offset, int16_t referenceHour, int16_t referenceMinute,
                       int32_t* year, int16_t* month, int16_t* day, int16_t* hour,
                       int16_t* minute) {
  // Minutes from the candidate y-m-d h:00 to the reference, positive when the
  // candidate lies before it; a candidate lies at or before the result
  // exactly when cand >= offset.
  const auto cand = [&](int32_t y, int16_t m, int16_t d, int16_t h) {
    return MinutesBetween(referenceYear, referenceMonth, referenceDay, referenceHour,
                          referenceMinute, y, m, d, h, 0);
  };

  // The year estimate: the low 32 bits of the truncated quotient.
  const auto q = static_cast<int32_t>(offset / calendar_unit::kTermYearMinutes);
  const int32_t y0 = Add32(referenceYear, -int64_t{q});

  int32_t y = 0;
  int16_t m = 0;
  int16_t d = 0;
  int16_t h = 0;
  if (offset >= 0) {
    y = Add32(y0, 1);
    while (cand(y, 1, 1, 0) < offset) {
      y = Add32(y, -1);
    }
    m = 12;
    while (cand(y, m, 1, 0) < offset) {
      --m;
    }
    d = 31;
    while (cand(y, m, d, 0) < offset) {
      --d;
    }
    h = 23;
    while (cand(y, m, d, h) < offset) {
      --h;
    }
  } else {
    y = Add32(y0, -1);
    while (cand(y, 1, 1, 0) >= offset) {
      y = Add32(y, 1);
    }
    y = Add32(y, -1);
    m = 1;
    while (cand(y, m, 1, 0) >= offset) {
      ++m;
    }
    --m;
    d = 1;
    while (cand(y, m, d, 0) >= offset) {
      ++d;
    }
    --d;
    h = 0;
    while (cand(y, m, d, h) >= offset) {
      ++h;
    }
    --h;
  }
  *year = y;
  *month = m;
  *day = d;
  *hour = h;
  *minute = static_cast<int16_t>(cand(y, m, d, h) - offset);
}

}  // namespace reference
