// SPDX-License-Identifier: MIT
// The closed-form day arithmetic and instant search of calendar_unit against
// the literal walks and field searches.
#include <gtest/gtest.h>

#include <random>

#include "calendar_unit/civil_calendar.h"
#include "calendar_unit/instant_search.h"
#include "tests/reference/support.h"

namespace reference_test {
namespace {

// Years around the leap-rule exceptions, the DaysTo1991 rows and the edges of
// the walk (the jump is taken only when the upper year is 1992 or later).
constexpr int32_t kYears[] = {-9002, -9001, -9000, -8999, -4001, -4000, -2001, -2000, -1999,
                              -400,  -100,  -4,    -1,    0,     1,     4,     100,   400,
                              1000,  1749,  1750,  1751,  1900,  1990,  1991,  1992,  1995,
                              1996,  2000,  2100,  2299,  2300,  4000};

// Month and day pairs in and out of their ranges: month 0, 13 and negative,
// day 0, day 31 of short months, leap days of common years.
struct MonthDay {
  int16_t month;
  int16_t day;
};
constexpr MonthDay kMonthDays[] = {{1, 1},   {0, 5},  {-1, 10}, {13, 1}, {14, 40}, {2, 28},
                                   {2, 29},  {2, 30}, {3, 0},   {4, 31}, {6, 15},  {12, 31},
                                   {12, 32}, {1, 0},  {11, 31}, {1, 366}};

std::vector<CivilDate> SpreadOfDates() {
  std::vector<CivilDate> dates;
  for (const int32_t year : kYears) {
    for (const MonthDay& md : kMonthDays) {
      dates.push_back({year, md.month, md.day});
    }
  }
  return dates;
}

TEST(DayOfYearEquality, MonthLoopMatchesTheClosedForm) {
  for (const int32_t year : kYears) {
    for (int32_t month = -3; month <= 2200; month += month < 20 ? 1 : 97) {
      for (const int16_t day : {-400, -1, 0, 1, 28, 29, 30, 31, 32, 400, 32767}) {
        const auto m = static_cast<int16_t>(month);
        ASSERT_EQ(calendar_unit::DayOfYear(year, m, day), reference::DayOfYear(year, m, day))
            << year << "-" << month << "-" << day;
      }
    }
  }
}

TEST(DaysBetweenEquality, SpreadOfDatesAgainstYearStartsAndOddFields) {
  // Every date of the spread against the first of January of each year of the
  // spread and against the odd fields in 1995 and 2300, in both orders.
  std::vector<CivilDate> anchors;
  for (const int32_t year : kYears) {
    anchors.push_back({year, 1, 1});
  }
  for (const MonthDay& md : kMonthDays) {
    anchors.push_back({1995, md.month, md.day});
    anchors.push_back({2300, md.month, md.day});
  }
  int pair = 0;
  for (const CivilDate& a : SpreadOfDates()) {
    for (const CivilDate& b : anchors) {
      if (pair++ % kThinning != 0) {
        continue;
      }
      ASSERT_EQ(calendar_unit::DaysBetween(a, b),
                reference::DaysBetween(a.year, a.month, a.day, b.year, b.month, b.day))
          << Format(a) << " minus " << Format(b);
      ASSERT_EQ(calendar_unit::DaysBetween(b, a),
                reference::DaysBetween(b.year, b.month, b.day, a.year, a.month, a.day))
          << Format(b) << " minus " << Format(a);
    }
  }
}

// Random fields over -9001 to 2300, months -1 to 14, days -1 to 33 and hours
// and minutes a little beyond their ranges.
struct RandomInstants {
  std::mt19937 engine{20240210};
  Instant Next() {
    return {std::uniform_int_distribution<int32_t>(-9001, 2300)(engine),
            static_cast<int16_t>(std::uniform_int_distribution<int>(-1, 14)(engine)),
            static_cast<int16_t>(std::uniform_int_distribution<int>(-1, 33)(engine)),
            static_cast<int16_t>(std::uniform_int_distribution<int>(-1, 25)(engine)),
            static_cast<int16_t>(std::uniform_int_distribution<int>(-1, 61)(engine))};
  }
};

TEST(DaysBetweenEquality, RandomPairs) {
  RandomInstants random;
  for (int i = 0; i < 4000 / kThinning; ++i) {
    const CivilDate a = random.Next().Date();
    const CivilDate b = random.Next().Date();
    ASSERT_EQ(calendar_unit::DaysBetween(a, b),
              reference::DaysBetween(a.year, a.month, a.day, b.year, b.month, b.day))
        << Format(a) << " minus " << Format(b);
  }
}

TEST(MinutesBetweenEquality, RandomPairsWithFieldsOutOfRange) {
  RandomInstants random;
  for (int i = 0; i < 4000 / kThinning; ++i) {
    const Instant a = random.Next();
    const Instant b = random.Next();
    ASSERT_EQ(calendar_unit::MinutesBetween(a, b),
              reference::MinutesBetween(a.year, a.month, a.day, a.hour, a.minute, b.year, b.month,
                                        b.day, b.hour, b.minute))
        << Format(a) << " minus " << Format(b);
  }
}

Instant ReferenceInstantFromOffset(const Instant& r, int64_t offset) {
  Instant t{};
  reference::InstantFromOffset(r.year, r.month, r.day, offset, r.hour, r.minute, &t.year, &t.month,
                               &t.day, &t.hour, &t.minute);
  return t;
}

// References of the library (the model origin, the term epoch), references
// with fields out of range, and references at both ends of -9001 to 2300.
// Out-of-range fields stay within a year of the year field: the literal
// search starts from an estimate of the year taken from the year field and
// only searches one way, so for a reference such as 2000-01-800 it ends on
// fields that are not a calendar reading at all, where the closed form gives
// the instant itself. The library never passes such a reference.
constexpr Instant kReferences[] = {
    {1995, 12, 31, 0, 0},  {1996, 2, 4, 22, 8}, {2000, 4, 31, 0, 0},   {2000, 2, 30, 0, 0},
    {2001, 2, 29, 0, 0},   {2000, 0, 5, 24, 0}, {2000, 13, 1, 12, 30}, {1999, 12, 0, 23, 59},
    {1726, 7, 10, 24, 61}, {-9001, 6, 1, 0, 0}, {2300, 1, 1, 0, 0},    {-2085, 1, 1, 0, 0},
    {2298, 12, 31, 23, 59}};

TEST(InstantFromOffsetEquality, FixedOffsetsAroundEachReference) {
  // Minutes, hours, days, model years, a leap year, four years, and spans
  // that reach across the whole range and beyond.
  const int64_t magnitudes[] = {0,       1,        59,         60,         1439,
                                1440,    2880,     42843,      525949,     527040,
                                1576800, 52594900, 1051898000, 5944000000, 5950000000};
  for (const Instant& r : kReferences) {
    for (const int64_t magnitude : magnitudes) {
      for (const int64_t offset : {magnitude, -magnitude}) {
        ASSERT_EQ(calendar_unit::InstantFromOffset(r, offset),
                  ReferenceInstantFromOffset(r, offset))
            << Format(r) << " offset " << offset;
      }
    }
  }
}

TEST(InstantFromOffsetEquality, RandomOffsetsAcrossTheRange) {
  std::mt19937 engine(1984);
  // Up to about 11300 model years either way: from either end of -9001 to
  // 2300 to the other.
  std::uniform_int_distribution<int64_t> offsets(-5950000000, 5950000000);
  for (const Instant& r : kReferences) {
    for (int i = 0; i < 40 / kThinning + 1; ++i) {
      const int64_t offset = offsets(engine);
      ASSERT_EQ(calendar_unit::InstantFromOffset(r, offset), ReferenceInstantFromOffset(r, offset))
          << Format(r) << " offset " << offset;
    }
  }
}

}  // namespace
}  // namespace reference_test
