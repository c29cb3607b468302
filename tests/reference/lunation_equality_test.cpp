// SPDX-License-Identifier: MIT
// The lunation search of calendar_unit against the literal stage-by-stage
// search.
#include <gtest/gtest.h>

#include <cmath>

#include "calendar_unit/lunation.h"
#include "tests/reference/support.h"

namespace reference_test {
namespace {

// Asks both lunation searches for the new moons around a date and requires the same previous and
// next instant. The tests below feed this helper ordinary dates, dates near a known hard
// conjunction, remote centuries and impossible dates, and the last test compares the step from
// model time to an instant directly. A failed ASSERT_EQ leaves only this helper, so the calling
// loop goes on and reports later dates too.
void ExpectSameLunation(const CivilDate& date) {
  const calendar_unit::Lunation fast =
      calendar_unit::LunationAround(date.year, date.month, date.day);
  Instant previous{};
  Instant next{};
  reference::LunationAround(date.year, date.month, date.day, &previous, &next);
  ASSERT_EQ(fast.previousNewMoon, previous) << Format(date);
  ASSERT_EQ(fast.nextNewMoon, next) << Format(date);
}

TEST(LunationAroundEquality, SpreadOverTheAcceptedRange) {
  // At 211 days a step covers seven lunations of about 29.53 days plus some 4.3 days, so
  // successive dates fall at different phases of the moon.
  for (const CivilDate& date : EveryNthDay({-2085, 1, 1}, {2298, 12, 31}, 211 * kThinning)) {
    ExpectSameLunation(date);
  }
}

TEST(LunationAroundEquality, EveryDayOfTheMonthsWhereADayStepCrossesTheConjunction) {
  // These ranges are walked day by day and are not thinned by kThinning, so no critical date can
  // drop out.
  const CivilDate ranges[][2] = {{{1726, 6, 1}, {1726, 9, 1}}, {{-1656, 2, 1}, {-1656, 5, 31}}};
  for (const auto& range : ranges) {
    for (const CivilDate& date : EveryNthDay(range[0], range[1], 1)) {
      ExpectSameLunation(date);
    }
  }
}

TEST(LunationAroundEquality, CenturiesFarOutsideTheAcceptedRange) {
  for (int32_t year = -9000; year <= 4000; year += 500) {
    for (const CivilDate& date : EveryNthDay({year, 1, 1}, {year, 12, 31}, 61)) {
      ExpectSameLunation(date);
    }
  }
}

TEST(LunationAroundEquality, FieldsOutOfRange) {
  // No meaningful answer is expected for such fields; the two searches only have to carry them
  // over in the same way.
  const CivilDate dates[] = {{2024, 0, 15}, {2024, 13, 1}, {2024, 13, 40}, {2024, 2, 0},
                             {2023, 2, 29}, {2023, 2, 31}, {2023, 4, 31},  {2024, -1, 10},
                             {2025, 6, 56}, {1726, 7, 0},  {1726, 6, 40},  {0, 2, 29}};
  for (const CivilDate& date : dates) {
    ExpectSameLunation(date);
  }
}

TEST(InstantOfModelTimeEquality, StepPointsAroundWholeMinutesOnBothSidesOfTheOrigin) {
  // Model times a hair either side of whole minutes, before and after the
  // origin, where truncation toward zero decides the minute.
  for (const double day : {-1500000.0, -36500.0, -1.0, -0.375, 0.0, 1.0, 10240.0, 110000.0}) {
    for (int minute = -3; minute <= 3; ++minute) {
      // The divisor must be a double: integer division would turn every minute from -3 to 3 into
      // 0.
      const double exact = day + minute / 1440.0;
      // The second argument of nextafter only sets the direction, and the result is the
      // neighbouring double. The fourth value lies further below the minute, by a thousandth of
      // kMinuteStep.
      for (const double t : {std::nextafter(exact, -1e9), exact, std::nextafter(exact, 1e9),
                             exact - calendar_unit::kMinuteStep * 1e-3}) {
        ASSERT_EQ(calendar_unit::InstantOfModelTime(t), reference::InstantOfModelTime(t)) << t;
      }
    }
  }
}

}  // namespace
}  // namespace reference_test
