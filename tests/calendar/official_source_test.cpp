// SPDX-License-Identifier: MIT
// The programs' official calendar, read from the table, gives the months and
// terms its engine computes, with the month after each range as the
// LunarCalendar interface promises.
#include "calendar/official_source.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "official_calendar/official_calendar.h"

namespace moonsheet {
namespace {

LunarMonthSpan FromEngine(const official_calendar::LunarMonth& month) {
  return {month.lunarYear, month.month, month.leap,
          SolarDate{month.firstDay.year, month.firstDay.month, month.firstDay.day}, month.length};
}

// The engine's months meeting the years, then the month after them when the
// calendar serves the next year.
std::vector<LunarMonthSpan> EngineMonthsCovering(int32_t firstYear, int32_t lastYear) {
  const int32_t computedLast = std::min(lastYear + 1, official_calendar::kLastSolarYear);
  const int64_t lastDay = DaysFromCivil(lastYear, 12, 31);
  std::vector<LunarMonthSpan> months;
  for (const official_calendar::LunarMonth& month :
       official_calendar::MonthsCovering(firstYear, computedLast, 2)) {
    months.push_back(FromEngine(month));
    if (months.back().FirstDayNumber() > lastDay) {
      break;
    }
  }
  return months;
}

TEST(OfficialSource, MonthsAreTheEnginesWithTheMonthAfterTheRange) {
  const auto calendar = MakeOfficialCalendar(1);
  ASSERT_TRUE(calendar);
  EXPECT_EQ(calendar->FirstYear(), official_calendar::kFirstSolarYear);
  EXPECT_EQ(calendar->LastYear(), official_calendar::kLastSolarYear);
  struct Range {
    int32_t first;
    int32_t last;
  };
  // The ends of the served years, a leap month near the range's end (2033's
  // leap 11th month), and the whole range.
  for (const Range range : {Range{1900, 1900}, Range{1900, 1901}, Range{2033, 2033},
                            Range{2297, 2298}, Range{2298, 2298}, Range{1900, 2298}}) {
    const std::vector<LunarMonthSpan> table = calendar->MonthsCovering(range.first, range.last);
    const std::vector<LunarMonthSpan> engine = EngineMonthsCovering(range.first, range.last);
    ASSERT_FALSE(table.empty());
    EXPECT_EQ(table, engine) << range.first << "-" << range.last;
    if (range.last < official_calendar::kLastSolarYear) {
      EXPECT_GT(table.back().FirstDayNumber(), DaysFromCivil(range.last, 12, 31));
    }
  }
}

TEST(OfficialSource, TermsAreTheEnginesOnEveryYear) {
  const auto calendar = MakeOfficialCalendar(1);
  for (int32_t year = official_calendar::kFirstSolarYear; year <= official_calendar::kLastSolarYear;
       ++year) {
    const std::vector<SolarTermDay> table = calendar->TermsOfYear(year);
    const std::vector<official_calendar::TermDay> engine = official_calendar::TermsOfYear(year);
    ASSERT_EQ(table.size(), engine.size()) << year;
    for (size_t k = 0; k < engine.size(); ++k) {
      ASSERT_EQ(table[k].index, engine[k].index) << year << " term " << k;
      ASSERT_EQ(DayNumber(table[k].day),
                DaysFromCivil(engine[k].day.year, engine[k].day.month, engine[k].day.day))
          << year << " term " << k;
    }
  }
  EXPECT_TRUE(calendar->TermsOfYear(official_calendar::kFirstSolarYear - 1).empty());
  EXPECT_TRUE(calendar->TermsOfYear(official_calendar::kLastSolarYear + 1).empty());
}

}  // namespace
}  // namespace moonsheet
