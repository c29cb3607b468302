// SPDX-License-Identifier: MIT
// StepPoints against the plain running sum it stands for, under each rounding
// mode: starts on both sides of zero close to the edges of their binades,
// steps of the search and others, points asked for in random order.
#include "calendar_unit/step_points.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <numeric>
#include <random>
#include <vector>

#include "calendar_unit/lunation.h"
#include "tests/support/scoped_rounding.h"

namespace calendar_unit {
namespace {

constexpr int kRoundingModes[] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};

// The points as the literal search makes them: one sum after another.
std::vector<double> PlainSums(double start, double step, int count) {
  std::vector<double> points(static_cast<std::size_t>(count));
  points[0] = start;
  for (std::size_t k = 1; k < points.size(); ++k) {
    points[k] = points[k - 1] + step;
  }
  return points;
}

// A start a few steps from the edge of a binade, on either side of it.
double StartNearEdge(std::mt19937_64& random) {
  std::uniform_int_distribution<int> exponent(-4, 16);
  std::uniform_real_distribution<double> stepsAway(-40, 40);
  std::uniform_int_distribution<int> coin(0, 1);
  const std::array<double, 3> steps = {kDayStep, kHourStep, kMinuteStep};
  const double step = steps[static_cast<std::size_t>(coin(random) + coin(random))];
  double start = std::ldexp(1.0, exponent(random)) + stepsAway(random) * step;
  // Some starts sit exactly on the edge or on a few units from it.
  if (coin(random) == 0) {
    std::uniform_int_distribution<int> units(-3, 3);
    start = std::ldexp(1.0, exponent(random));
    for (int i = units(random); i != 0; i += i > 0 ? -1 : 1) {
      start = std::nextafter(start, i > 0 ? 2 * start : 0.0);
    }
  }
  return coin(random) == 0 ? start : -start;
}

double RandomStep(std::mt19937_64& random) {
  std::uniform_int_distribution<int> pick(0, 6);
  std::uniform_real_distribution<double> any(1e-5, 3);
  const double steps[] = {kDayStep,   kHourStep,    kMinuteStep, -kDayStep,
                          -kHourStep, -kMinuteStep, any(random)};
  return steps[pick(random)];
}

// Every point of the plain sums, under every rounding mode.
void ExpectPlainSums(double start, double step) {
  for (const int mode : kRoundingModes) {
    const ScopedRounding rounding(mode);
    const std::vector<double> expected = PlainSums(start, step, StepPoints::kCapacity);
    StepPoints points(start, step);
    for (int k = 0; k < StepPoints::kCapacity; ++k) {
      double t = 0;
      ASSERT_TRUE(points.At(k, &t));
      ASSERT_EQ(t, expected[static_cast<std::size_t>(k)])
          << std::hexfloat << "start " << start << " step " << step << " k " << k << " mode "
          << mode;
    }
  }
}

// A sum whose rounded value would be the binade's lower edge while its exact
// value lies below it, where the doubles are twice as dense: the exact sum
// 1 - 0.3 units rounds to 1 - 0.5 units, not to 1.
TEST(StepPoints, ExactSumJustBelowTheBinadeIsRoundedOnTheFinerSpacing) {
  const double unit = 0x1p-52;
  ExpectPlainSums(1 + 3 * unit, -3.3 * unit);
  ExpectPlainSums(-(1 + 3 * unit), 3.3 * unit);
  ExpectPlainSums(8192 + 3 * 8192 * unit, -3.3 * 8192 * unit);
}

// The direct form's one-unit margin at the binade's edges, where it matters:
// at k = 1 the first sum is made plainly, so only points from k = 2 on can
// take the direct form past an edge. Each case walks from a few units inside
// the binade [edge / 2, edge) or [edge, 2 edge) to the k-th sum, which lands
// within a unit of the edge, on either side of it.
TEST(StepPoints, SumsFromTheSecondOnThatLandBesideABinadesEdge) {
  struct Case {
    double edge;        // a power of two: the binade's edge the sums approach
    double startUnits;  // start = edge + startUnits units of the binade above
    double stepUnits;   // step in the same units
    int k;              // the sum that lands beside the edge
  };
  const Case cases[] = {
      // Down to the lower edge, ending just below it and just above it.
      {1, 6, -3.3, 2},
      {1, 7, -3.3, 2},
      {1, 9, -3.3, 3},
      {1, 5, -2.3, 2},
      {8192, 6, -3.3, 2},
      {0x1p-4, 8, -2.6, 3},
      // Up to the upper edge, ending just above it and just below it.
      {2, -6, 3.3, 2},
      {2, -7, 3.3, 2},
      {2, -9, 3.3, 3},
      {16384, -5, 2.3, 2},
  };
  for (const Case& c : cases) {
    const double unit = c.edge * 0x1p-52;  // the spacing just above the edge
    for (const double sign : {1.0, -1.0}) {
      const double start = sign * (c.edge + c.startUnits * unit);
      const double step = sign * c.stepUnits * unit;
      SCOPED_TRACE(testing::Message() << std::hexfloat << "start " << start << " step " << step);
      // The case's premise: its k-th plain sum lies within a unit of the edge.
      const std::vector<double> sums = PlainSums(start, step, StepPoints::kCapacity);
      EXPECT_LE(std::fabs(std::fabs(sums[static_cast<std::size_t>(c.k)]) - c.edge), unit);
      ExpectPlainSums(start, step);
    }
  }
}

TEST(StepPoints, EqualThePlainSumsInAnyOrderOfAccessAndEveryRoundingMode) {
  std::mt19937_64 random(20241216);
  for (const int mode : kRoundingModes) {
    for (int trial = 0; trial < 4000; ++trial) {
      const double start = StartNearEdge(random);
      const double step = RandomStep(random);
      const ScopedRounding rounding(mode);
      const std::vector<double> expected = PlainSums(start, step, StepPoints::kCapacity);
      StepPoints points(start, step);
      // A random order of access, as the search's brackets ask for points.
      std::vector<int> order(StepPoints::kCapacity);
      std::iota(order.begin(), order.end(), 0);
      std::shuffle(order.begin(), order.end(), random);
      order.resize(48);
      for (const int k : order) {
        double t = 0;
        ASSERT_TRUE(points.At(k, &t));
        ASSERT_EQ(t, expected[static_cast<std::size_t>(k)])
            << std::hexfloat << "start " << start << " step " << step << " k " << k << " mode "
            << mode;
      }
    }
  }
}

}  // namespace
}  // namespace calendar_unit
