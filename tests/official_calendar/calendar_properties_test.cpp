// SPDX-License-Identifier: MIT
// Dates the calendar is known by, and the shape every stretch of months has.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <stdexcept>

#include "official_calendar/civil_days.h"
#include "official_calendar/official_calendar.h"
#include "tests/official_calendar/computed_months.h"

namespace official_calendar {
namespace {

// Checks the engine three ways: against a handful of known dates, against the structural rules of
// a lunisolar calendar, and against itself over different ranges and thread counts. Months of 1900
// to 2051 come from the shared list computed once per binary; other ranges are asked of
// MonthsCovering directly. In the known-date test a lunar date is looked up by year, month number
// and leap flag, then turned into a solar day and compared. ExpectWellFormed holds the structural
// rules, walking a list once by neighbours and once by lunar year.
const LunarMonth* FindMonth(const std::vector<LunarMonth>& months, int32_t lunarYear, int16_t month,
                            bool leap) {
  const auto found = std::find_if(months.begin(), months.end(), [&](const LunarMonth& m) {
    return m.lunarYear == lunarYear && m.month == month && m.leap == leap;
  });
  return found == months.end() ? nullptr : &*found;
}

// Days count from 1, so day 1 is firstDay itself. For a month that begins on 2033-08-25, day 15
// adds 14 and gives 2033-09-08. The day is not checked against the month's length.
CivilDay DayOfMonth(const LunarMonth& month, int day) {
  return CivilFromDayNumber(DayNumberFromCivil(month.firstDay) + day - 1);
}

struct KnownDate {
  const char* what;
  int32_t lunarYear;
  int16_t month;
  bool leap;
  int day;
  CivilDay solar;
};

// Holidays and leap months as the published calendar gives them.
TEST(KnownDatesTest, HolidaysAndLeapMonths) {
  const KnownDate cases[] = {
      {"Seollal 2016", 2016, 1, false, 1, {2016, 2, 8}},
      {"Chuseok 2033", 2033, 8, false, 15, {2033, 9, 8}},
      {"leap 11th month of 2033", 2033, 11, true, 1, {2033, 12, 22}},
      {"leap 6th month of 2025", 2025, 6, true, 1, {2025, 7, 25}},
      {"leap 2nd month of 2023", 2023, 2, true, 1, {2023, 3, 22}},
  };
  const std::vector<LunarMonth>& months = testing::MonthsOfPublishedRange();
  for (const KnownDate& c : cases) {
    SCOPED_TRACE(c.what);
    const LunarMonth* month = FindMonth(months, c.lunarYear, c.month, c.leap);
    // Fatal, because the next line dereferences the pointer.
    ASSERT_NE(month, nullptr);
    EXPECT_EQ(DayOfMonth(*month, c.day), c.solar);
  }
  EXPECT_EQ(FindMonth(months, 2033, 7, true), nullptr) << "2033 has no leap 7th month";
}

// The winter solstice of 2025 falls minutes after midnight, Korean time, and
// the Start of Spring late on 2025-02-03 (published: 23:10 KST).
TEST(KnownDatesTest, SolarTermsOfTheYear) {
  const std::vector<TermDay> terms = TermsOfYear(2025);
  ASSERT_EQ(terms.size(), 24u);
  // Index 0 is the Start of Spring and each index is 15 degrees of solar longitude further on, so
  // 21 is the winter solstice. The search goes by index because the list is in date order and
  // starts in January, with index 22.
  const auto solstice =
      std::find_if(terms.begin(), terms.end(), [](const TermDay& t) { return t.index == 21; });
  ASSERT_NE(solstice, terms.end());
  EXPECT_EQ(solstice->day, (CivilDay{2025, 12, 22}));
  const auto springStart =
      std::find_if(terms.begin(), terms.end(), [](const TermDay& t) { return t.index == 0; });
  ASSERT_NE(springStart, terms.end());
  EXPECT_EQ(springStart->day, (CivilDay{2025, 2, 3}));
  std::vector<bool> seen(24, false);
  for (size_t i = 0; i < terms.size(); ++i) {
    EXPECT_EQ(terms[i].day.year, 2025);
    // The range checks are fatal because the index is used as a subscript of seen just below.
    ASSERT_GE(terms[i].index, 0);
    ASSERT_LT(terms[i].index, 24);
    EXPECT_FALSE(seen[terms[i].index]) << "index " << terms[i].index << " twice";
    seen[terms[i].index] = true;
    if (i > 0) {
      EXPECT_GT(DayNumberFromCivil(terms[i].day), DayNumberFromCivil(terms[i - 1].day));
      // The numbering wraps within the year: 23 is followed by 0.
      EXPECT_EQ(terms[i].index, (terms[i - 1].index + 1) % 24);
    }
  }
}

// Every stretch of months, over the whole served range, has the calendar's shape.
void ExpectWellFormed(const std::vector<LunarMonth>& months) {
  // Holds pointers into months, which must stay unchanged while the map is in use.
  std::map<int32_t, std::vector<const LunarMonth*>> byYear;
  for (size_t i = 0; i < months.size(); ++i) {
    const LunarMonth& m = months[i];
    SCOPED_TRACE(std::to_string(m.lunarYear) + "/" + std::to_string(m.month));
    EXPECT_TRUE(m.length == 29 || m.length == 30) << m.length;
    if (i > 0) {
      const LunarMonth& previous = months[i - 1];
      // Months join without gap or overlap: each starts the day after the previous one ends.
      EXPECT_EQ(DayNumberFromCivil(m.firstDay),
                DayNumberFromCivil(previous.firstDay) + previous.length);
      // A leap month repeats the number of the month before it, and an ordinary one takes the
      // next: after leap 6 comes 6 % 12 + 1 = 7, after 12 comes 12 % 12 + 1 = 1.
      const int16_t expected =
          m.leap ? previous.month : static_cast<int16_t>(previous.month % 12 + 1);
      EXPECT_EQ(m.month, expected);
      EXPECT_FALSE(m.leap && previous.leap);
      // Only an ordinary first month opens a new lunar year; a leap first month would stay in the
      // year already begun.
      EXPECT_EQ(m.lunarYear, previous.lunarYear + (m.month == 1 && !m.leap ? 1 : 0));
    }
    byYear[m.lunarYear].push_back(&m);
  }
  // The first and last lunar years of the stretch are cut off.
  if (byYear.size() < 3) return;
  byYear.erase(byYear.begin());
  byYear.erase(std::prev(byYear.end()));
  for (const auto& [year, yearMonths] : byYear) {
    const auto leaps = std::count_if(yearMonths.begin(), yearMonths.end(),
                                     [](const LunarMonth* m) { return m->leap; });
    EXPECT_TRUE(yearMonths.size() == 12 || yearMonths.size() == 13) << year;
    // Ties the leap month to the count: thirteen months need exactly one, twelve allow none.
    EXPECT_EQ(leaps, yearMonths.size() == 13 ? 1 : 0) << year;
  }
}

TEST(CalendarShapeTest, PublishedRange) { ExpectWellFormed(testing::MonthsOfPublishedRange()); }

TEST(CalendarShapeTest, WholeServedRangeAndThreadCounts) {
  const std::vector<LunarMonth> served = MonthsCovering(kFirstSolarYear, kLastSolarYear, 0);
  ExpectWellFormed(served);
  // The list is made of whole months, so it may begin before the first served day and end after
  // the last, but must not fall short of either.
  EXPECT_LE(DayNumberFromCivil(served.front().firstDay),
            DayNumberFromCivil({kFirstSolarYear, 1, 1}));
  EXPECT_GE(DayNumberFromCivil(served.back().firstDay) + served.back().length - 1,
            DayNumberFromCivil({kLastSolarYear, 12, 31}));
  const std::vector<LunarMonth> oneThread = MonthsCovering(2000, 2050, 1);
  // Compares whole lists, so a month lost, doubled or out of order where the work is divided would
  // show.
  EXPECT_EQ(MonthsCovering(2000, 2050, 2), oneThread);
  EXPECT_EQ(MonthsCovering(2000, 2050, 7), oneThread);
}

// A range's months are the same months as in any wider range.
TEST(CalendarShapeTest, RangesAgreeWhereTheyOverlap) {
  const std::vector<LunarMonth> year2033 = MonthsCovering(2033, 2033, 1);
  ASSERT_FALSE(year2033.empty());
  EXPECT_LE(DayNumberFromCivil(year2033.front().firstDay), DayNumberFromCivil({2033, 1, 1}));
  EXPECT_GE(DayNumberFromCivil(year2033.back().firstDay) + year2033.back().length - 1,
            DayNumberFromCivil({2033, 12, 31}));
  const std::vector<LunarMonth>& wide = testing::MonthsOfPublishedRange();
  const auto start = std::find(wide.begin(), wide.end(), year2033.front());
  ASSERT_NE(start, wide.end());
  // Reads as many months from start as year2033 holds; the wide list runs on to 2051, well past
  // them.
  EXPECT_TRUE(std::equal(year2033.begin(), year2033.end(), start));
}

TEST(CalendarShapeTest, YearsOutsideTheServedRangeAreRefused) {
  // Each pair has one served year and one just outside, so the lower and upper bounds are tested
  // separately.
  EXPECT_THROW(MonthsCovering(kFirstSolarYear - 1, kFirstSolarYear), std::out_of_range);
  EXPECT_THROW(MonthsCovering(kLastSolarYear, kLastSolarYear + 1), std::out_of_range);
  EXPECT_THROW(TermsOfYear(kFirstSolarYear - 1), std::out_of_range);
  EXPECT_THROW(TermsOfYear(kLastSolarYear + 1), std::out_of_range);
  EXPECT_NO_THROW(TermsOfYear(kLastSolarYear));
}

}  // namespace
}  // namespace official_calendar
