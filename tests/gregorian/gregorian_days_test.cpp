// SPDX-License-Identifier: MIT
// The one Gregorian day arithmetic over every day of a long range, negative
// years included: day numbers that grow by one a day from a known anchor,
// the date back from each, the lengths of the months, and the weekdays by a
// formula of their own.
#include "gregorian/gregorian_days.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace gregorian {
namespace {

// Floor division and modulo, for the independent rules below.
constexpr int64_t FloorDiv(int64_t a, int64_t b) {
  return a / b - (a % b != 0 && (a < 0) != (b < 0));
}
constexpr int64_t FloorMod(int64_t a, int64_t b) { return a - FloorDiv(a, b) * b; }

// The Gregorian rule as it is stated: every fourth year, but not the
// hundredth unless it is also the four-hundredth.
constexpr bool IsLeapYear(int64_t year) {
  return FloorMod(year, 4) == 0 && (FloorMod(year, 100) != 0 || FloorMod(year, 400) == 0);
}

constexpr int64_t MonthLength(int64_t year, int64_t month) {
  constexpr int64_t kCommonYear[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return kCommonYear[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
}

// The weekday of a date by Zeller's congruence (0 Saturday, 1 Sunday, ...,
// 6 Friday), which counts from the date's own fields, not from a day number.
constexpr int64_t ZellerWeekday(int64_t year, int64_t month, int64_t day) {
  if (month < 3) {
    month += 12;
    year -= 1;
  }
  const int64_t century = FloorDiv(year, 100);
  const int64_t ofCentury = FloorMod(year, 100);
  return FloorMod(
      day + (13 * (month + 1)) / 5 + ofCentury + ofCentury / 4 + FloorDiv(century, 4) + 5 * century,
      7);
}

// Every day from -10000-01-01 to 10000-12-31, walked by its fields: the day
// number grows by one a day, the date comes back from it, each month has
// the length of the rule, and the weekday of the day number is Zeller's
// (WeekdayFromDays counts from Sunday, Zeller from Saturday).
TEST(GregorianDays, EveryDayOfTwentyThousandYears) {
  constexpr int64_t kFirstYear = -10000;
  constexpr int64_t kLastYear = 10000;
  int64_t expected = DaysFromCivil(kFirstYear, 1, 1);
  for (int64_t year = kFirstYear; year <= kLastYear; ++year) {
    for (int64_t month = 1; month <= 12; ++month) {
      ASSERT_EQ(DaysInMonth(year, month), MonthLength(year, month)) << year << "-" << month;
      for (int64_t day = 1; day <= MonthLength(year, month); ++day) {
        ASSERT_EQ(DaysFromCivil(year, month, day), expected) << year << "-" << month << "-" << day;
        const YearMonthDay back = CivilFromDays(expected);
        ASSERT_TRUE(back.year == year && back.month == month && back.day == day)
            << expected << " gives " << back.year << "-" << back.month << "-" << back.day;
        ASSERT_EQ(WeekdayFromDays(expected), FloorMod(ZellerWeekday(year, month, day) - 1, 7))
            << year << "-" << month << "-" << day;
        ++expected;
      }
    }
  }
  EXPECT_EQ(expected, DaysFromCivil(kLastYear + 1, 1, 1));
}

// Day numbers of well-known dates: the anchor, the first day of the common
// era (719,162 days before 1970), and dates counted by hand from them.
TEST(GregorianDays, KnownDayNumbers) {
  struct Case {
    int64_t year, month, day;
    int64_t days;
  };
  const Case cases[] = {
      {1970, 1, 1, 0},
      {1969, 12, 31, -1},
      {1, 1, 1, -719162},
      {0, 12, 31, -719163},
      {2000, 1, 1, 30 * 365 + 7},              // the leap days of 1972 to 1996
      {2000, 3, 1, 30 * 365 + 7 + 31 + 29},    // 2000 is a leap year
      {2100, 3, 1, 130 * 365 + 32 + 31 + 28},  // 2100 is not
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DaysFromCivil(c.year, c.month, c.day), c.days) << c.year << "-" << c.month;
  }
}

// The ends that a 32-bit day count reaches come back unchanged, as dates
// with fields in range.
TEST(GregorianDays, RoundTripsAtTheEndsOfA32BitDayCount) {
  constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  for (const int64_t days : {kMin, kMin + 1, int64_t{-1}, int64_t{0}, kMax - 1, kMax}) {
    const YearMonthDay date = CivilFromDays(days);
    EXPECT_TRUE(date.month >= 1 && date.month <= 12 && date.day >= 1 &&
                date.day <= MonthLength(date.year, date.month))
        << days;
    EXPECT_EQ(DaysFromCivil(date.year, date.month, date.day), days);
  }
}

// February of leap years, without a 4000-year exception, over the whole
// range the programs accept, negative years included.
TEST(DaysInMonth, FebruaryOfLeapYearsWithoutA4000YearException) {
  struct Case {
    int32_t year;
    bool notLeap;
  };
  const Case cases[] = {
      {2024, false}, {2023, true}, {2000, false}, {1900, true},   {2100, true},  {0, false},
      {-4, false},   {-5, true},   {-1, true},    {-100, true},   {-400, false}, {4000, false},
      {-2085, true}, {2298, true}, {2296, false}, {-2084, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DaysInMonth(c.year, 2), c.notLeap ? 28 : 29) << c.year;
  }
}

TEST(DaysInMonth, OnlyFebruaryChanges) {
  constexpr int64_t kCommonYear[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int64_t total = 0;
  for (int64_t month = 1; month <= 12; ++month) {
    EXPECT_EQ(DaysInMonth(2023, month), kCommonYear[month - 1]) << month;
    EXPECT_EQ(DaysInMonth(2024, month), month == 2 ? 29 : kCommonYear[month - 1]) << month;
    total += DaysInMonth(2023, month);
  }
  EXPECT_EQ(total, 365);
}

}  // namespace
}  // namespace gregorian
