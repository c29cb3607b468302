// SPDX-License-Identifier: MIT
// Exact values of the elongation model computed during one conversion, and
// the bounds they give on the model at other times.
//
// The model's rate lies between 10.82 and 13.57 degrees a day and its
// curvature is below 0.35 degrees a day per day, so a few exact values fix
// the computed elongation at nearby times to within a small interval. The
// lunation search asks for such an interval first and evaluates the model
// only when the interval cannot decide what it needs.
#pragma once

#include <array>

namespace calendar_unit {

// How far the computed elongation may lie from the model's exact value at t
// (days from the model's origin): a few units in the last place of the mean
// longitudes, which grow by 13.2 degrees a day from the origin, with a margin
// of two orders of magnitude.
constexpr double RoundingBound(double t) { return 1e-8 + 1e-13 * (14 * (t < 0 ? -t : t) + 1000); }

struct Interval {
  double lo;
  double hi;
};

class ElongationSamples {
 public:
  // An exact evaluation: the computed elongation e and its branch value, the
  // elongation continued across 360 degrees without wrapping (so that it only
  // grows with t), e + 360 * turn. The first evaluation is on turn 0.
  struct Sample {
    double t;
    double e;
    double turn;
    double u;
  };

  // Evaluates the model at t and keeps the value for later bounds.
  Sample Evaluate(double t);

  // The evaluation at exactly t, if there was one.
  const Sample* Find(double t) const;

  // Bounds on the branch value of the computed elongation at t; infinite
  // before the first evaluation, and exact where t was evaluated.
  Interval Bounds(double t) const;

  // A branch value and a rate for straight-line predictions near t (the mean
  // rate until two evaluations are known). Needs at least one evaluation.
  struct Line {
    double t;
    double u;
    double slope;
  };
  Line LineNear(double t) const;

  bool Empty() const { return count_ == 0; }

 private:
  int UpperBound(double t) const;  // the first sample after t
  Interval Interpolated(const Sample& a, const Sample& b, double t) const;

  // Evaluations kept for bounds. One conversion of a date in the accepted
  // range keeps at most 41; further ones are returned but not kept, so the
  // capacity bounds the work saved, never the results.
  static constexpr int kCapacity = 96;
  std::array<Sample, kCapacity> samples_;  // sorted by t, filled as far as count_
  int count_ = 0;
};

}  // namespace calendar_unit
