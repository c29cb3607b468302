// SPDX-License-Identifier: MIT
// The official calendar's table read back through its lookups gives the
// engine's months and solar terms on every day of 1900–2298.
#include "calendar_tables/official_table.h"

#include <gtest/gtest.h>

#include <vector>

#include "official_calendar/civil_days.h"
#include "official_calendar/official_calendar.h"

namespace {

using calendar_tables::MonthLookup;
using calendar_tables::OfficialMonth;
using official_calendar::DayNumberFromCivil;
using official_calendar::kFirstSolarYear;
using official_calendar::kLastSolarYear;

// Takes the engine's months as the reference and holds each lookup of the table to them. The list
// is computed on the first call and kept in a static, so the tests share one copy. FromEngine
// turns its entries into the table's own type, which lets whole months be compared with one
// equality. The list's first and last months also supply the days and months just past the table's
// ends, so those cases follow the engine instead of fixed dates. Solar terms are compared
// separately, year by year.
const std::vector<official_calendar::LunarMonth>& EngineMonths() {
  static const std::vector<official_calendar::LunarMonth> months =
      official_calendar::MonthsCovering(kFirstSolarYear, kLastSolarYear, 2);
  return months;
}

// The engine gives the first day as a civil date and the table as a 32-bit day number, so the date
// is converted here.
OfficialMonth FromEngine(const official_calendar::LunarMonth& month) {
  return OfficialMonth{month.lunarYear, month.month, month.leap,
                       static_cast<int32_t>(DayNumberFromCivil(month.firstDay)), month.length};
}

// The other tests take their ranges from the engine's constants, so a table serving different
// years is reported here directly.
TEST(OfficialTable, ServesTheEngineYears) {
  EXPECT_EQ(calendar_tables::kOfficialFirstSolarYear, kFirstSolarYear);
  EXPECT_EQ(calendar_tables::kOfficialLastSolarYear, kLastSolarYear);
}

TEST(OfficialTable, HoldsTheEngineMonthsAndEveryDayOfThem) {
  const auto& engine = EngineMonths();
  const std::vector<OfficialMonth> table =
      calendar_tables::OfficialMonthsCovering(kFirstSolarYear, kLastSolarYear);
  // Must stop the test on a mismatch, because the loop indexes the table by the engine's size.
  ASSERT_EQ(table.size(), engine.size());
  for (size_t i = 0; i < engine.size(); ++i) {
    const OfficialMonth expected = FromEngine(engine[i]);
    ASSERT_EQ(table[i], expected) << "month " << i;
    // The end is exclusive: a month of 29 days that starts on day 100 holds days 100 to 128.
    for (int32_t day = expected.firstDay; day < expected.firstDay + expected.length; ++day) {
      ASSERT_EQ(calendar_tables::OfficialMonthHolding(day), expected) << "day " << day;
    }
    // The same month must also be found from its lunar year, number and leap flag.
    const calendar_tables::OfficialMonthResult found =
        calendar_tables::OfficialMonthOf(expected.lunarYear, expected.month, expected.leap);
    ASSERT_EQ(found.status, MonthLookup::kFound) << "month " << i;
    ASSERT_EQ(found.month, expected);
  }
  // A span within the range gives the engine's months of that span.
  std::vector<OfficialMonth> span;
  // Computed anew for the short span instead of cut out of EngineMonths, so the months at both
  // ends of the table's answer are checked too.
  for (const auto& month : official_calendar::MonthsCovering(2033, 2034, 2)) {
    span.push_back(FromEngine(month));
  }
  EXPECT_EQ(calendar_tables::OfficialMonthsCovering(2033, 2034), span);
}

TEST(OfficialTable, EndsWhereTheEngineMonthsEnd) {
  const OfficialMonth first = FromEngine(EngineMonths().front());
  const OfficialMonth last = FromEngine(EngineMonths().back());
  EXPECT_FALSE(calendar_tables::OfficialMonthHolding(first.firstDay - 1));
  // firstDay + length is the first day after the last month.
  EXPECT_FALSE(calendar_tables::OfficialMonthHolding(last.firstDay + last.length));
  // A span that reaches even one year past the range gives an empty list, not the part that is
  // covered.
  EXPECT_TRUE(calendar_tables::OfficialMonthsCovering(kFirstSolarYear - 1, 2000).empty());
  EXPECT_TRUE(calendar_tables::OfficialMonthsCovering(2000, kLastSolarYear + 1).empty());
}

TEST(OfficialTable, RefusesMonthsItLacks) {
  struct Case {
    int32_t lunarYear;
    int32_t month;
    bool leap;
    MonthLookup status;
  };
  const OfficialMonth first = FromEngine(EngineMonths().front());
  const OfficialMonth last = FromEngine(EngineMonths().back());
  // The first leap month of the engine's months, and a year without one.
  OfficialMonth leap{};
  for (const auto& month : EngineMonths()) {
    // Skipping the earliest years keeps the chosen leap month away from the table's start, so that
    // asking for a missing one is answered with kNoSuchLeapMonth and not kOutsideTable.
    if (month.leap && month.lunarYear > kFirstSolarYear) {
      leap = FromEngine(month);
      break;
    }
  }
  // Without a leap month found, the cases below would be built from a zeroed month.
  ASSERT_TRUE(leap.leap);
  // A month number outside 1 to 12 has its own status, even with the leap flag set. The cases one
  // month before the first and one after the last test the table's edge only while those numbers
  // stay within 1 to 12.
  const Case cases[] = {
      {2000, 0, false, MonthLookup::kMonthOutOfRange},
      {2000, 13, false, MonthLookup::kMonthOutOfRange},
      {2000, -1, true, MonthLookup::kMonthOutOfRange},
      {leap.lunarYear, leap.month + 1, true, MonthLookup::kNoSuchLeapMonth},
      {leap.lunarYear + 1, leap.month, true, MonthLookup::kNoSuchLeapMonth},
      {first.lunarYear - 1, 6, false, MonthLookup::kOutsideTable},
      {first.lunarYear, first.month - 1, false, MonthLookup::kOutsideTable},
      {last.lunarYear, last.month + 1, false, MonthLookup::kOutsideTable},
      {last.lunarYear + 1, 1, false, MonthLookup::kOutsideTable},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(calendar_tables::OfficialMonthOf(c.lunarYear, c.month, c.leap).status, c.status)
        << c.lunarYear << "-" << c.month << (c.leap ? " leap" : "");
  }
}

TEST(OfficialTable, HoldsTheEngineTermsOfEveryYear) {
  for (int32_t year = kFirstSolarYear; year <= kLastSolarYear; ++year) {
    const auto table = calendar_tables::OfficialTermsOfYear(year);
    ASSERT_TRUE(table);
    const std::vector<official_calendar::TermDay> engine = official_calendar::TermsOfYear(year);
    // Equal sizes are needed before both lists are read with one index.
    ASSERT_EQ(engine.size(), table->size());
    for (size_t k = 0; k < engine.size(); ++k) {
      ASSERT_EQ((*table)[k].index, engine[k].index) << year << " term " << k;
      ASSERT_EQ((*table)[k].day, DayNumberFromCivil(engine[k].day)) << year << " term " << k;
    }
  }
  EXPECT_FALSE(calendar_tables::OfficialTermsOfYear(kFirstSolarYear - 1));
  EXPECT_FALSE(calendar_tables::OfficialTermsOfYear(kLastSolarYear + 1));
}

}  // namespace
