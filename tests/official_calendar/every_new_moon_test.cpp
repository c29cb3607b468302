// SPDX-License-Identifier: MIT
// The shortcut of the new-moon days, checked on every new moon the calendar
// serves: the day taken from the approximate instant, where it lies far
// enough from midnight, is the day of the precise instant. About 20 s, so
// this runs in the full suite only.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>

#include "official_calendar/astronomy.h"
#include "official_calendar/calendar_days.h"
#include "official_calendar/civil_days.h"
#include "official_calendar/official_calendar.h"

namespace official_calendar {
namespace {

// The civil days of the served years, 1900-01-01 to 2298-12-31.
const int64_t kFirstServedDay = DayNumberFromCivil({kFirstSolarYear, 1, 1});
const int64_t kLastServedDay = DayNumberFromCivil({kLastSolarYear, 12, 31});

// Korea's clocks moved forward at local midnight of these days: by an hour
// (UTC+8 to UTC+9) and by half an hour (UTC+8:30 to UTC+9). Across a jump a
// day can end earlier than the clock before it says.
constexpr std::array<CivilDay, 2> kClockJumps = {{{1912, 1, 1}, {1961, 8, 10}}};

int64_t PreciseDay(int64_t lunation) { return CivilDayOfTt(NewMoonInstant(lunation)).dayNumber; }

TEST(EveryNewMoonTest, EstimatedDayIsThePreciseDayFrom1900To2298) {
  const int64_t first = astronomy::NearestLunation(kJulianDateOfDayZero + kFirstServedDay) - 1;
  const int64_t last = astronomy::NearestLunation(kJulianDateOfDayZero + kLastServedDay) + 1;
  int64_t served = 0;
  // New moons whose approximate instant lies on another day than the precise
  // one: where the full series changed the day. Measured, not required.
  int64_t changed = 0;
  for (int64_t lunation = first; lunation <= last; ++lunation) {
    const int64_t precise = PreciseDay(lunation);
    if (precise < kFirstServedDay || precise > kLastServedDay) {
      continue;
    }
    ++served;
    changed += CivilDayOfTt(astronomy::ApproximateNewMoon(lunation)).dayNumber != precise ? 1 : 0;
    ASSERT_EQ(NewMoonDay(lunation), precise) << "lunation " << lunation;
  }
  // Every new moon of the years was met: one every 29.53 days.
  EXPECT_NEAR(static_cast<double>(served), (kLastServedDay - kFirstServedDay + 1) / 29.530589, 1.0);
  std::printf("%lld new moons of %d to %d, %lld of them on another day by the full series\n",
              static_cast<long long>(served), kFirstSolarYear, kLastSolarYear,
              static_cast<long long>(changed));
}

// The new moons on either side of each clock jump, where the approximate and
// the precise instant could lie on different clocks.
TEST(EveryNewMoonTest, EstimatedDayIsThePreciseDayThroughTheClockJumps) {
  for (const CivilDay& jump : kClockJumps) {
    const double jumpInstant = kJulianDateOfDayZero + DayNumberFromCivil(jump);
    const int64_t nearest = astronomy::NearestLunation(jumpInstant);
    for (int64_t lunation = nearest - 2; lunation <= nearest + 2; ++lunation) {
      EXPECT_EQ(NewMoonDay(lunation), PreciseDay(lunation))
          << jump.year << "-" << jump.month << "-" << jump.day << " lunation " << lunation;
    }
  }
}

}  // namespace
}  // namespace official_calendar
