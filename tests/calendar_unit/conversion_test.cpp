#include "conversion.h"

#include <gtest/gtest.h>

#include "lunation.h"

namespace calendar_unit {
namespace {

struct SolarCase {
  CivilDate solar;
  int32_t lunarYear;
  int16_t lunarMonth;
  int16_t lunarDay;
  uint8_t leapMonth;
  std::optional<uint8_t> longMonth;  // empty: not checked
};

TEST(SolarToLunar, KnownDates) {
  const SolarCase cases[] = {
      {{2024, 2, 10}, 2024, 1, 1, 0, 0},
      {{2024, 3, 9}, 2024, 1, 29, 0, 0},
      // A twelfth month beginning in January belongs to the previous year.
      {{2024, 1, 11}, 2023, 12, 1, 0, 1},
      {{2024, 2, 9}, 2023, 12, 30, 0, 1},
      // The leap second month of 2023.
      {{2023, 3, 22}, 2023, 2, 1, 1, 0},
      {{2023, 4, 19}, 2023, 2, 29, 1, 0},
      {{2023, 4, 20}, 2023, 3, 1, 0, {}},
      // 1984/85: a leap tenth month, then months renumbered by the check
      // against the month before.
      {{1984, 11, 23}, 1984, 10, 1, 1, {}},
      {{1985, 1, 21}, 1984, 12, 1, 0, {}},
      {{1985, 2, 20}, 1985, 1, 1, 0, {}},
      // The month whose day step would have crossed the conjunction.
      {{1726, 7, 10}, 1726, 6, 11, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.solar.year << "-" << c.solar.month << "-" << c.solar.day);
    const LunarDate lunar = SolarToLunar(c.solar.year, c.solar.month, c.solar.day);
    EXPECT_EQ(lunar.lunarYear, c.lunarYear);
    EXPECT_EQ(lunar.lunarMonth, c.lunarMonth);
    EXPECT_EQ(lunar.lunarDay, c.lunarDay);
    EXPECT_EQ(lunar.leapMonth, c.leapMonth);
    if (c.longMonth) {
      EXPECT_EQ(lunar.longMonth, c.longMonth);
    }
  }
}

struct LunarCase {
  int32_t lunarYear;
  int16_t lunarMonth;
  int16_t lunarDay;
  bool leap;
  CivilDate expected;
};

TEST(LunarToSolar, KnownDates) {
  const LunarCase cases[] = {
      {2023, 2, 1, true, {2023, 3, 22}},
      {2023, 2, 1, false, {2023, 2, 20}},
      {2024, 1, 1, false, {2024, 2, 10}},
      {1985, 1, 1, false, {1985, 2, 20}},
      // No leap fifth month in 2024: the ordinary month.
      {2024, 5, 1, true, {2024, 6, 6}},
      // Day 30 of a 29-day month counts on into the next month.
      {2024, 12, 30, false, {2025, 1, 29}},
  };
  for (const auto& c : cases) {
    const auto solar = LunarToSolar(c.lunarYear, c.lunarMonth, c.lunarDay, c.leap);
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
    const auto back =
        LunarToSolar(lunar.lunarYear, lunar.lunarMonth, lunar.lunarDay, lunar.leapMonth == 1);
    ASSERT_TRUE(back.has_value()) << date.year << "-" << date.month << "-" << date.day;
    ASSERT_EQ(*back, date) << date.year << "-" << date.month << "-" << date.day;
  }
  EXPECT_GT(months, 201 * 12);
}

}  // namespace
}  // namespace calendar_unit
