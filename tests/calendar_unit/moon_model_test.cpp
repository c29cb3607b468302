// SPDX-License-Identifier: MIT
#include "calendar_unit/moon_model.h"

#include <gtest/gtest.h>

#include <cmath>

namespace calendar_unit {
namespace {

TEST(NormalizeDegrees, ReducesToOneTurn) {
  const std::pair<double, double> cases[] = {
      {360, 0},        {-360, 0},      {1080, 0}, {-0.25, 359.75}, {725.5, 5.5},
      {-725.5, 354.5}, {359.5, 359.5}, {0, 0},    {-1e-14, 0},     {1e9 + 0.5, 280.5}};
  for (const auto& [input, expected] : cases) {
    const double result = NormalizeDegrees(input);
    EXPECT_EQ(result, expected) << input;
    EXPECT_GE(result, 0);
    EXPECT_LT(result, 360);
  }
}

TEST(MoonSunElongation, MatchesTheModelAtKnownTimes) {
  // Values of the model to six decimals.
  const std::pair<double, double> cases[] = {{0, 113.712664},       {1, 125.314638},
                                             {-1, 101.892741},      {10240, 19.497187},
                                             {-100000, 355.602980}, {100000, 227.007534}};
  for (const auto& [t, expected] : cases) {
    EXPECT_NEAR(MoonSunElongation(t), expected, 5e-7) << t;
  }
}

TEST(MoonSunElongation, StaysWithinItsRateAndCurvatureBoundsAcrossTheRange) {
  // One day moves the elongation by 10.82 to 13.57 degrees everywhere from
  // the earliest accepted year to the latest, and the daily change itself
  // changes by less than the curvature bound from one day to the next. The
  // lunation search relies on both bounds.
  double previous = MoonSunElongation(-1'500'000);
  double previousChange = kMeanElongationRate;
  for (double t = -1'499'999; t <= 111'000; t += 1) {
    const double e = MoonSunElongation(t);
    double change = e - previous;
    if (change < 0) {
      change += 360;
    }
    ASSERT_GT(change, 10.8) << t;
    ASSERT_LT(change, 13.6) << t;
    ASSERT_GT(change, kMinElongationRate);
    ASSERT_LT(change, kMaxElongationRate);
    if (t > -1'499'999) {
      ASSERT_LT(std::fabs(change - previousChange), 0.35) << t;
      ASSERT_LT(std::fabs(change - previousChange), kMaxElongationCurvature) << t;
    }
    previous = e;
    previousChange = change;
  }
}

}  // namespace
}  // namespace calendar_unit
