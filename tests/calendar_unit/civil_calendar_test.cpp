// SPDX-License-Identifier: MIT
#include "calendar_unit/civil_calendar.h"

#include <gtest/gtest.h>

#include "tests/known_values/known_values.h"

namespace calendar_unit {
namespace {

// Checks the day arithmetic that works on civil dates: the day of the year, differences in days
// and minutes, and day numbers. Part of it is compared with the tables in known_values. The rest
// is held to rules: results too large for their type wrap, and DayNumber and DateOfDayNumber undo
// each other.
TEST(DayOfYear, CountsLeapDaysAndFieldsOutsideTheirRanges) {
  for (const auto& c : known_values::kDayOfYear) {
    EXPECT_EQ(DayOfYear(c.year, c.month, c.day), c.expected)
        << c.year << "-" << c.month << "-" << c.day;
  }
}

TEST(DayOfYear, WrapsAtSixteenBits) {
  // Months beyond 13 count 31 days each; the 16-bit sum wraps.
  EXPECT_EQ(DayOfYear(2001, 1000, 1), static_cast<int16_t>(365 + 31 * 987 + 1));
  EXPECT_EQ(DayOfYear(2001, 1, 32767), 32767);
  // 32767 + 31 = 32798, which wraps to -32738.
  EXPECT_EQ(DayOfYear(2001, 2, 32767), static_cast<int16_t>(32767 + 31));
}

TEST(DaysBetween, SignedDifferencesAcrossTheWholeCalendar) {
  for (const auto& c : known_values::kDaysBetween) {
    EXPECT_EQ(DaysBetween(c.first, c.second), c.expected)
        << c.first.year << "-" << c.first.month << "-" << c.first.day << " minus " << c.second.year
        << "-" << c.second.month << "-" << c.second.day;
  }
}

TEST(DaysBetween, TableRowsAreTheDaysToJanuary1991) {
  // The difference is first minus second, so a row that starts before 1991 has a positive count.
  for (const auto& row : DaysTo1991) {
    EXPECT_EQ(DaysBetween({1991, 1, 1}, {row.startYear, 1, 1}), row.daysTo1991) << row.startYear;
  }
}

TEST(DaysBetween, WrapsAtThirtyTwoBitsInsteadOfOverflowing) {
  // The exact difference is far beyond 32 bits; the cast below keeps its low 32 bits, which is
  // what DaysBetween must return.
  const int64_t exact = DaysBeforeYear(INT32_MAX) - DaysBeforeYear(INT32_MIN);
  EXPECT_EQ(DaysBetween({INT32_MAX, 1, 1}, {INT32_MIN, 1, 1}), static_cast<int32_t>(exact));
}

TEST(DayNumber, RoundTripsEveryDayOfTheAcceptedRangeAndBeyond) {
  // Every day from -9100 to 4100: consecutive day numbers, normal fields.
  int64_t expected = DayNumber({-9100, 1, 1});
  for (int32_t year = -9100; year <= 4100; ++year) {
    // Rebuilt for each year because February's length depends on LeapDay.
    const int16_t lengths[] = {
        31, static_cast<int16_t>(28 + LeapDay(year)), 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int16_t month = 1; month <= 12; ++month) {
      for (int16_t day = 1; day <= lengths[month - 1]; ++day) {
        const CivilDate date = {year, month, day};
        ASSERT_EQ(DayNumber(date), expected) << year << "-" << month << "-" << day;
        ASSERT_EQ(DateOfDayNumber(expected), date);
        // Only the first day's number comes from DayNumber; the rest are counted up by one, so a
        // gap or repeat at a month's or year's end fails on that date.
        ++expected;
      }
    }
  }
}

TEST(MinutesBetween, CombinesDaysHoursAndMinutes) {
  for (const auto& c : known_values::kMinutesBetween) {
    EXPECT_EQ(MinutesBetween(c.first, c.second), c.expected)
        << c.first.year << "-" << c.first.month;
  }
}

}  // namespace
}  // namespace calendar_unit
