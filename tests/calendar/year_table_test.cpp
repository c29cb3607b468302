// SPDX-License-Identifier: MIT
#include "calendar/year_table.h"

#include <gtest/gtest.h>

namespace moonsheet {
namespace {

// Covers three things about the year table: which days yield an event, how the converter's outputs
// are packed into a DayRecord, and what a YearTable keeps from one year to the next. The first two
// tests run through tables of cases. The last depends on its order of calls: it fills a table,
// resets it, appends the next year's first day and only then looks at what is left at the end.
TEST(YieldsEvent, FirstFifthsAndLastDayOfTheLunarMonth) {
  struct Case {
    int16_t lunarDay;
    uint8_t longMonth;
    bool yields;
  };
  // Day 29 counts as the last day only when longMonth is 0, and 2 counts as long just as 1 does.
  // Day 30 yields with either flag.
  const Case cases[] = {
      {0, 0, false},  {0, 1, false}, {1, 1, true},   {2, 0, false}, {3, 0, false}, {4, 1, false},
      {5, 1, true},   {6, 0, false}, {10, 0, true},  {15, 1, true}, {20, 0, true}, {25, 1, true},
      {28, 0, false}, {29, 0, true}, {29, 1, false}, {30, 1, true}, {30, 0, true}, {29, 2, false},
  };
  for (const Case& c : cases) {
    DayRecord record;
    record.lunarDay = c.lunarDay;
    record.longMonth = c.longMonth;
    EXPECT_EQ(YieldsEvent(record), c.yields) << c.lunarDay << " long " << int{c.longMonth};
  }
}

TEST(MakeDayRecord, KeepsTheLowSixteenBitsOfTheLunarYear) {
  struct Case {
    int32_t lunarYear;
    int32_t stored;
  };
  // 70000 - 65536 = 4464, and 0x18000 keeps 0x8000, which reads as -32768 in a signed 16-bit
  // field.
  const Case cases[] = {{2024, 2024}, {-2085, -2085}, {70000, 4464}, {0x18000, -32768}, {-1, -1}};
  for (const Case& c : cases) {
    const LunarOutputs lunar{c.lunarYear, 3, 17, 1, 1};
    const DayRecord record = MakeDayRecord(2024, 4, 25, lunar);
    EXPECT_EQ(record.lunarYear, c.stored) << c.lunarYear;
    EXPECT_EQ(record.solarYear, 2024);
    EXPECT_EQ(record.solarMonth, 4);
    EXPECT_EQ(record.solarDay, 25);
    EXPECT_EQ(record.lunarMonth, 3);
    EXPECT_EQ(record.lunarDay, 17);
    EXPECT_EQ(record.longMonth, 1);
  }
}

TEST(YearTable, BetweenYearsOnlyTheLunarDaysAreReset) {
  YearTable table;
  ClearYearTable(table);
  // All 366 entries are filled so that index 365, which a common year never reaches, holds
  // something to leave behind.
  for (int i = 0; i < 366; ++i) {
    AppendDay(table, DayRecord{2024, 12, 31, 2024, 11, 25, 1});
  }
  ResetLunarDays(table);
  EXPECT_EQ(table.fillPosition, 0u);
  // Lands in entries[0], because the reset put the fill position back to 0.
  AppendDay(table, DayRecord{2025, 1, 1, 2024, 12, 2, 0});
  // The 366th entry of the common year that follows keeps the leap year's
  // fields but holds no day.
  const DayRecord& last = table.entries[365];
  EXPECT_EQ(last.solarYear, 2024);
  EXPECT_EQ(last.lunarMonth, 11);
  EXPECT_EQ(last.longMonth, 1);
  EXPECT_EQ(last.lunarDay, 0);
  EXPECT_FALSE(YieldsEvent(last));
  EXPECT_EQ(table.entries[0].solarYear, 2025);

  ClearYearTable(table);
  EXPECT_EQ(table.entries[365].solarYear, 0);
  EXPECT_EQ(table.fillPosition, 0u);
}

}  // namespace
}  // namespace moonsheet
