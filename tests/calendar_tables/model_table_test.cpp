// SPDX-License-Identifier: MIT
// The model's table against the model's search: every day of the solar years
// -2085 to 2298 one way, every day 1 to 30 of every month of those lunar years
// the other, and the inputs the table leaves to the search.
#include "calendar_tables/model_table.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <thread>

#include "calendar_unit/civil_calendar.h"
#include "calendar_unit/conversion.h"

namespace {

using calendar_tables::kModelFirstYear;
using calendar_tables::kModelLastYear;
using calendar_unit::CivilDate;
using calendar_unit::LunarDate;

// Runs both conversions of the table over their whole range and demands the search's answer each
// time. The two exhaustive tests number their cases from 0, turn each index back into a date and
// pass a check to CountFailures, which spreads the indices over two threads. The table answers
// with an optional: inside the range an empty answer is a failure, while the last test fixes which
// inputs must give an empty one. Dates are compared field by field here, the leap and long month
// marks included.
bool SameDate(const LunarDate& a, const LunarDate& b) {
  return a.lunarYear == b.lunarYear && a.lunarMonth == b.lunarMonth && a.lunarDay == b.lunarDay &&
         a.leapMonth == b.leapMonth && a.longMonth == b.longMonth;
}

// Runs check(i) for i in [0, count) on two threads; the number of failures.
template <typename Check>
int64_t CountFailures(int64_t count, Check check) {
  // Both threads add to this count, so it has to be atomic.
  std::atomic<int64_t> failures{0};
  auto work = [&](int64_t part) {
    // Part 0 takes the even indices and part 1 the odd ones: with a count of 5, that is 0, 2, 4
    // and 1, 3. Each index is checked exactly once.
    for (int64_t i = part; i < count; i += 2) {
      if (!check(i)) failures.fetch_add(1);
    }
  };
  // The check runs on both threads at once, so it must not change shared state without
  // synchronization.
  std::thread other(work, 1);
  work(0);
  // The other thread works on local variables of this function through references, so it must end
  // before the count is read and the function returns.
  other.join();
  return failures.load();
}

TEST(ModelTable, GivesTheSearchOnEveryDayOfTheRange) {
  const int64_t first = calendar_unit::DayNumber({kModelFirstYear, 1, 1});
  const int64_t last = calendar_unit::DayNumber({kModelLastYear, 12, 31});
  // The last day belongs to the range, hence the + 1.
  const int64_t failures = CountFailures(last - first + 1, [first](int64_t i) {
    const CivilDate date = calendar_unit::DateOfDayNumber(first + i);
    const std::optional<LunarDate> tabled =
        calendar_tables::ModelSolarToLunar(date.year, date.month, date.day);
    const LunarDate searched = calendar_unit::SolarToLunar(date.year, date.month, date.day);
    // Testing the optional first keeps an empty answer from being dereferenced and counts it as a
    // difference.
    const bool same = tabled && SameDate(*tabled, searched);
    if (!same) {
      ADD_FAILURE() << date.year << "-" << date.month << "-" << date.day;
    }
    return same;
  });
  EXPECT_EQ(failures, 0);
}

TEST(ModelTable, GivesTheSearchOnEveryLunarDayOfTheRange) {
  // Each year has 12 months, each taken as ordinary and as leap, with 30 days: 720 cases.
  constexpr int64_t kPerYear = 12 * 2 * 30;
  const int64_t years = kModelLastYear - kModelFirstYear + 1;
  const int64_t failures = CountFailures(years * kPerYear, [](int64_t i) {
    const auto year = static_cast<int32_t>(kModelFirstYear + i / kPerYear);
    // Within a year, 60 indices make a month, the first 30 ordinary and the next 30 leap. Index
    // 100 gives month 100 / 60 + 1 = 2, leap because 40 / 30 is 1, and day 100 % 30 + 1 = 11. The
    // year needs no removing for the leap flag and the day, since 720 is a multiple of 60.
    const auto month = static_cast<int32_t>(i % kPerYear / 60 + 1);
    const bool leap = i % 60 / 30 == 1;
    const auto day = static_cast<int16_t>(i % 30 + 1);
    const auto tabled = calendar_tables::ModelLunarToSolar(year, month, day, leap);
    const std::optional<CivilDate> searched = calendar_unit::LunarToSolar(year, month, day, leap);
    // Leap cases run for all twelve months, whether or not the year has that leap month, and the
    // table must still answer as the search does.
    const bool same = tabled && *tabled == searched;
    if (!same) {
      ADD_FAILURE() << year << "/" << month << "/" << day << (leap ? " leap" : "");
    }
    return same;
  });
  EXPECT_EQ(failures, 0);
}

TEST(ModelTable, LeavesOtherInputsToTheSearch) {
  struct SolarCase {
    int32_t year;
    int16_t month;
    int16_t day;
    bool tabled;
  };
  const SolarCase solar[] = {
      {kModelFirstYear, 1, 1, true},
      {kModelLastYear, 12, 31, true},
      {kModelFirstYear - 1, 12, 31, false},
      {kModelLastYear + 1, 1, 1, false},
      {2000, 2, 29, true},
      {1900, 2, 29, false},
      {0, 2, 29, false},  // a year divisible by 4000 is a common year in the model
      {4, 2, 29, true},
      {2025, 0, 1, false},
      {2025, 13, 1, false},
      {2025, 1, 0, false},
      {2025, 4, 31, false},
      {2025, -1, 10, false},
      {2025, 1, -5, false},
      {INT32_MIN, 1, 1, false},
  };
  for (const SolarCase& c : solar) {
    EXPECT_EQ(calendar_tables::ModelSolarToLunar(c.year, c.month, c.day).has_value(), c.tabled)
        << c.year << "-" << c.month << "-" << c.day;
  }
  struct LunarCase {
    int32_t year;
    int32_t month;
    int16_t day;
    bool tabled;
  };
  // Day 30 is accepted without regard to the month's real length, while day 31 is left to the
  // search.
  const LunarCase lunar[] = {
      {2025, 1, 1, true},
      {2025, 12, 30, true},
      {kModelFirstYear - 1, 12, 1, false},
      {kModelLastYear + 1, 1, 1, false},
      {2025, 0, 1, false},
      {2025, 13, 1, false},
      {2025, 1, 0, false},
      {2025, 1, 31, false},
      {2025, 1, -3, false},
  };
  for (const LunarCase& c : lunar) {
    EXPECT_EQ(calendar_tables::ModelLunarToSolar(c.year, c.month, c.day, false).has_value(),
              c.tabled)
        << c.year << "/" << c.month << "/" << c.day;
  }
}

}  // namespace
