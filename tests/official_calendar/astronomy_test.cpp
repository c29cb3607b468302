// SPDX-License-Identifier: MIT
// The premises the engine's shortcuts rest on, and the seams of its ΔT model.
#include "official_calendar/astronomy.h"

#include <gtest/gtest.h>

#include <cmath>

#include "official_calendar/calendar_days.h"
#include "official_calendar/civil_days.h"
#include "official_calendar/delta_t.h"

namespace official_calendar {
namespace {

constexpr double kSecondsPerDay = 86400.0;

// The civil day of a new moon is taken from the approximate instant when it
// lies kPreciseWithinSeconds or more from midnight. That needs the
// approximate and precise instants to stay far closer than that; sampled
// over the served range (lunation −1240 is in 1899, 3700 in 2299).
TEST(NewMoonTest, ApproximateInstantStaysCloseToThePreciseOne) {
  double widest = 0.0;
  for (int64_t lunation = -1240; lunation <= 3700; lunation += 23) {
    const double approximate = astronomy::ApproximateNewMoon(lunation);
    const double precise = astronomy::PreciseNewMoon(approximate);
    widest = std::fmax(widest, std::fabs(precise - approximate) * kSecondsPerDay);
  }
  EXPECT_LT(widest, 60.0);
  EXPECT_LT(60.0 * 10, kPreciseWithinSeconds) << "the margin keeps a factor of ten";
}

// At a precise new moon the two precise longitudes agree, to a hundredth of
// an arcsecond (0.02 s of time).
TEST(NewMoonTest, PreciseInstantIsARootOfTheElongation) {
  for (const int64_t lunation : {-1200, 0, 217, 3650}) {
    const double t = NewMoonInstant(lunation);
    const astronomy::Longitude rate = astronomy::MoonApproximateLongitude(t);
    const double moon = astronomy::MoonApparentLongitude(t, rate.degreesPerDay);
    const double sun = astronomy::SunApparentLongitude(t).degrees;
    EXPECT_NEAR(std::remainder(moon - sun, 360.0) * 3600.0, 0.0, 0.01) << lunation;
  }
}

// 2017-02-26: the new moon whose day a coarser model gets wrong lies just
// before midnight Korean time.
TEST(NewMoonTest, NewMoonOfFebruary2017IsOnThe26th) {
  const int64_t lunation = astronomy::NearestLunation(2457811.1);
  const CivilDayOfInstant civil = CivilDayOfTt(NewMoonInstant(lunation));
  EXPECT_EQ(civil.dayNumber, DayNumberFromCivil({2017, 2, 26}));
  EXPECT_LT(civil.secondsToMidnight, 600.0);
}

// Neighbouring pieces of the ΔT model meet within half a second.
TEST(DeltaTTest, PiecesMeetAtTheirSeams) {
  for (const double seam : {1920.0, 1941.0, 1961.0, 1986.0, 2005.0, kLastObservedDeltaTYear}) {
    EXPECT_NEAR(DeltaTSeconds(seam - 1e-9), DeltaTSeconds(seam), 0.5) << seam;
  }
  // UT is TT less the ΔT of the instant's year: 2460000.5 is 2023-02-24.
  EXPECT_NEAR((2460000.5 - UtFromTt(2460000.5)) * kSecondsPerDay, DeltaTSeconds(2023.15), 0.01);
}

}  // namespace
}  // namespace official_calendar
