// SPDX-License-Identifier: MIT
// The bounds that ElongationSamples gives must hold the computed elongation,
// rounding errors and all: the lunation search trusts them to skip
// evaluations, and a bound that misses by a rounding error moves a new moon.
#include "calendar_unit/elongation_samples.h"

#include <gtest/gtest.h>

#include <cmath>

namespace calendar_unit {
namespace {

// The branch value at t as an evaluation after the known ones gives it.
double ComputedBranchValue(const ElongationSamples& samples, double t) {
  ElongationSamples copy = samples;
  return copy.Evaluate(t).u;
}

void ExpectBoundsHold(const ElongationSamples& samples, double t) {
  const Interval bounds = samples.Bounds(t);
  const double u = ComputedBranchValue(samples, t);
  EXPECT_LE(bounds.lo, u) << std::hexfloat << "t " << t;
  EXPECT_GE(bounds.hi, u) << std::hexfloat << "t " << t;
}

// Far from the model origin the computed elongation jitters by rounding
// errors much larger than the model moves in a few units in the last place
// of t; right beside an evaluation only the rounding slack covers that.
TEST(ElongationSamplesBounds, HoldTheComputedValueBesideAndBetweenEvaluations) {
  // Model times of the accepted range's ends, the origin's neighbourhood and between.
  for (const double center : {-1491000.5, -746000.25, -33.75, 12.5, 60000.125, 110500.0}) {
    ElongationSamples samples;
    samples.Evaluate(center);
    samples.Evaluate(center + 0.75);
    // Points a few units in the last place away, on both sides.
    double below = center;
    double above = center;
    for (int i = 0; i < 64; ++i) {
      below = std::nextafter(below, -INFINITY);
      above = std::nextafter(above, INFINITY);
      ExpectBoundsHold(samples, below);
      ExpectBoundsHold(samples, above);
    }
    // And across the interval between the two evaluations and beyond them.
    for (double d = -2; d <= 3; d += 0.015625) {
      ExpectBoundsHold(samples, center + d);
    }
  }
}

TEST(ElongationSamplesBounds, AreExactAtAnEvaluationAndOpenBeforeTheFirst) {
  ElongationSamples samples;
  const Interval open = samples.Bounds(10);
  EXPECT_TRUE(std::isinf(open.lo) && std::isinf(open.hi));
  const ElongationSamples::Sample sample = samples.Evaluate(10);
  const Interval exact = samples.Bounds(10);
  EXPECT_EQ(exact.lo, sample.u);
  EXPECT_EQ(exact.hi, sample.u);
}

}  // namespace
}  // namespace calendar_unit
