// SPDX-License-Identifier: MIT
#include "calendar_unit/conversion.h"

#include <gtest/gtest.h>

#include "calendar_unit/lunation.h"
#include "tests/known_values/known_values.h"

namespace calendar_unit {
namespace {

// Checks the two conversions first against known dates and then against each other. The round trip
// converts each day from 1900 to 2100 to its lunar date and sends the first day of each lunar
// month back, which must give the day it came from. Month numbers outside 1 to 12 must give no
// date at all.
TEST(SolarToLunar, KnownDates) {
  for (const auto& c : known_values::kSolarToLunar) {
    SCOPED_TRACE(testing::Message() << c.solar.year << "-" << c.solar.month << "-" << c.solar.day);
    const LunarDate lunar = SolarToLunar(c.solar.year, c.solar.month, c.solar.day);
    EXPECT_EQ(lunar.lunarYear, c.lunarYear);
    EXPECT_EQ(lunar.lunarMonth, c.lunarMonth);
    EXPECT_EQ(lunar.lunarDay, c.lunarDay);
    EXPECT_EQ(lunar.leapMonth, c.leapMonth);
    // Compared only for the rows that state it.
    if (c.longMonth) {
      EXPECT_EQ(lunar.longMonth, c.longMonth);
    }
  }
}

TEST(LunarToSolar, KnownDates) {
  for (const auto& c : known_values::kLunarToSolar) {
    const auto solar = LunarToSolar(c.lunarYear, c.lunarMonth, c.lunarDay, c.leap);
    // Stops before the empty optional would be dereferenced below.
    ASSERT_TRUE(solar.has_value()) << c.lunarYear << "/" << c.lunarMonth;
    EXPECT_EQ(*solar, c.expected) << c.lunarYear << "/" << c.lunarMonth << "/" << c.lunarDay
                                  << " gave " << solar->year << "-" << solar->month << "-"
                                  << solar->day;
  }
}

TEST(LunarToSolar, MonthsOutsideOneToTwelveGiveNothing) {
  for (const int32_t month : {0, 13, -1, 65535}) {
    EXPECT_FALSE(LunarToSolar(2024, month, 1, false).has_value()) << month;
  }
}

TEST(SolarToLunar, EveryMonthStartFrom1900To2100RoundTrips) {
  const int64_t first = DayNumber({1900, 1, 1});
  const int64_t last = DayNumber({2100, 12, 31});
  int months = 0;
  for (int64_t dayNumber = first; dayNumber <= last; ++dayNumber) {
    const CivilDate date = DateOfDayNumber(dayNumber);
    const LunarDate lunar = SolarToLunar(date.year, date.month, date.day);
    ASSERT_TRUE(lunar.longMonth.has_value()) << date.year << "-" << date.month << "-" << date.day;
    if (lunar.lunarDay != 1) {
      continue;
    }
    ++months;
    // The leap flag has to go back too: without it, a leap month would be taken for the ordinary
    // month of the same number.
    const auto back =
        LunarToSolar(lunar.lunarYear, lunar.lunarMonth, lunar.lunarDay, lunar.leapMonth == 1);
    ASSERT_TRUE(back.has_value()) << date.year << "-" << date.month << "-" << date.day;
    ASSERT_EQ(*back, date) << date.year << "-" << date.month << "-" << date.day;
  }
  // 1900 to 2100 are 201 years, and leap months lift the count above 12 a year. A loop that
  // skipped most month starts would fail here.
  EXPECT_GT(months, 201 * 12);
}

}  // namespace
}  // namespace calendar_unit
