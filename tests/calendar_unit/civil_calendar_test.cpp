#include "civil_calendar.h"

#include <gtest/gtest.h>

namespace calendar_unit {
namespace {

struct DayOfYearCase {
  int32_t year;
  int16_t month;
  int16_t day;
  int16_t expected;
};

TEST(DayOfYear, CountsLeapDaysAndFieldsOutsideTheirRanges) {
  const DayOfYearCase cases[] = {
      // The leap rule, including the 4000-year exception and negative years.
      {2000, 3, 1, 61},
      {1900, 3, 1, 60},
      {4000, 3, 1, 60},
      {0, 3, 1, 60},
      {-4, 3, 1, 61},
      {-100, 3, 1, 60},
      {-400, 3, 1, 61},
      {-4000, 3, 1, 60},
      // Year ends and fields counted on.
      {2000, 12, 31, 366},
      {2001, 12, 31, 365},
      {2000, 13, 1, 367},
      {2000, 4, 31, 122},
      {2000, 5, 1, 122},
      {2000, 0, 5, 5},
      {2000, -3, 5, 5},
      {2000, 1, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DayOfYear(c.year, c.month, c.day), c.expected)
        << c.year << "-" << c.month << "-" << c.day;
  }
}

TEST(DayOfYear, WrapsAtSixteenBits) {
  // Months beyond 13 count 31 days each; the 16-bit sum wraps.
  EXPECT_EQ(DayOfYear(2001, 1000, 1), static_cast<int16_t>(365 + 31 * 987 + 1));
  EXPECT_EQ(DayOfYear(2001, 1, 32767), 32767);
  EXPECT_EQ(DayOfYear(2001, 2, 32767), static_cast<int16_t>(32767 + 31));
}

struct DaysBetweenCase {
  CivilDate first;
  CivilDate second;
  int32_t expected;
};

TEST(DaysBetween, SignedDifferencesAcrossTheWholeCalendar) {
  const DaysBetweenCase cases[] = {
      {{1996, 2, 4}, {1995, 12, 31}, 35},
      {{1995, 12, 31}, {1996, 2, 4}, -35},
      {{1991, 1, 1}, {1990, 12, 31}, 1},
      {{0, 1, 1}, {1, 1, 1}, -365},  // year 0 is a common year
      {{2000, 13, 1}, {2001, 1, 1}, 0},
      {{2001, 1, 1}, {2000, 13, 1}, 0},
      {{2000, 1, 1}, {-9000, 1, 1}, 4017664},
      {{1992, 3, 1}, {1749, 1, 1}, 88813},
      {{-9001, 6, 1}, {2300, 1, 1}, -4127451},
      {{1000, 1, 1}, {1500, 1, 1}, -182621},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DaysBetween(c.first, c.second), c.expected)
        << c.first.year << "-" << c.first.month << "-" << c.first.day << " minus " << c.second.year
        << "-" << c.second.month << "-" << c.second.day;
  }
}

TEST(DaysBetween, TableRowsAreTheDaysToJanuary1991) {
  for (const auto& row : DaysTo1991) {
    EXPECT_EQ(DaysBetween({1991, 1, 1}, {row.startYear, 1, 1}), row.daysTo1991) << row.startYear;
  }
}

TEST(DaysBetween, WrapsAtThirtyTwoBitsInsteadOfOverflowing) {
  const int64_t exact = DaysBeforeYear(INT32_MAX) - DaysBeforeYear(INT32_MIN);
  EXPECT_EQ(DaysBetween({INT32_MAX, 1, 1}, {INT32_MIN, 1, 1}), static_cast<int32_t>(exact));
}

TEST(DayNumber, RoundTripsEveryDayOfTheAcceptedRangeAndBeyond) {
  // Every day from -9100 to 4100: consecutive day numbers, normal fields.
  int64_t expected = DayNumber({-9100, 1, 1});
  for (int32_t year = -9100; year <= 4100; ++year) {
    const int16_t lengths[] = {
        31, static_cast<int16_t>(28 + LeapDay(year)), 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int16_t month = 1; month <= 12; ++month) {
      for (int16_t day = 1; day <= lengths[month - 1]; ++day) {
        const CivilDate date = {year, month, day};
        ASSERT_EQ(DayNumber(date), expected) << year << "-" << month << "-" << day;
        ASSERT_EQ(DateOfDayNumber(expected), date);
        ++expected;
      }
    }
  }
}

TEST(MinutesBetween, CombinesDaysHoursAndMinutes) {
  EXPECT_EQ(MinutesBetween(1996, 2, 4, 22, 8, 1995, 12, 31, 0, 0), 51728);
  EXPECT_EQ(MinutesBetween(1995, 12, 31, 0, 0, 1996, 2, 4, 22, 8), -51728);
  // Hour 24 is 00:00 of the next day.
  EXPECT_EQ(MinutesBetween(2000, 1, 1, 24, 0, 2000, 1, 2, 0, 0), 0);
}

}  // namespace
}  // namespace calendar_unit
