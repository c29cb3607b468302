// SPDX-License-Identifier: MIT
#include "calendar_unit/elongation_samples.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "calendar_unit/moon_model.h"

namespace calendar_unit {
namespace {

constexpr double kTurn = 360;

void Narrow(Interval& bounds, const Interval& other) {
  bounds.lo = std::max(bounds.lo, other.lo);
  bounds.hi = std::min(bounds.hi, other.hi);
}

}  // namespace

int ElongationSamples::UpperBound(double t) const {
  const auto* first = samples_.data();
  return static_cast<int>(
      std::upper_bound(first, first + count_, t,
                       [](double value, const Sample& s) { return value < s.t; }) -
      first);
}

ElongationSamples::Sample ElongationSamples::Evaluate(double t) {
  if (const Sample* known = Find(t)) {
    return *known;
  }
  const double e = MoonSunElongation(t);
  double turn = 0;
  if (count_ > 0) {
    // The nearest evaluation lies within a few lunations, where the mean
    // rate predicts the branch to well within half a turn. std::round rounds
    // half-way cases away from zero whatever the caller's rounding mode;
    // nearbyint would take the ceiling under upward rounding, a turn off.
    const int right = UpperBound(t);
    const Sample& near = right == 0 ? samples_[0]
                         : right == count_ || t - samples_[right - 1].t <= samples_[right].t - t
                             ? samples_[right - 1]
                             : samples_[right];
    const double predicted = near.u + (t - near.t) * kMeanElongationRate;
    turn = std::round((predicted - e) / kTurn);
  }
  const Sample sample = {t, e, turn, e + kTurn * turn};
  if (count_ < kCapacity) {
    const int at = UpperBound(t);
    std::copy_backward(samples_.begin() + at, samples_.begin() + count_,
                       samples_.begin() + count_ + 1);
    samples_[static_cast<std::size_t>(at)] = sample;
    ++count_;
  }
  return sample;
}

const ElongationSamples::Sample* ElongationSamples::Find(double t) const {
  const int right = UpperBound(t);
  if (right > 0 && samples_[static_cast<std::size_t>(right - 1)].t == t) {
    return &samples_[static_cast<std::size_t>(right - 1)];
  }
  return nullptr;
}

Interval ElongationSamples::Bounds(double t) const {
  Interval bounds = {-std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::infinity()};
  const int right = UpperBound(t);
  const int left = right - 1;
  if (left >= 0 && samples_[static_cast<std::size_t>(left)].t == t) {
    const double u = samples_[static_cast<std::size_t>(left)].u;
    return {u, u};
  }
  const double epsilon = RoundingBound(t);
  // Each neighbour alone, with the rate bounds.
  if (left >= 0) {
    const Sample& s = samples_[static_cast<std::size_t>(left)];
    const double d = t - s.t;
    const double slack = epsilon + RoundingBound(s.t);
    Narrow(bounds, {s.u + d * kMinElongationRate - slack, s.u + d * kMaxElongationRate + slack});
  }
  if (right < count_) {
    const Sample& s = samples_[static_cast<std::size_t>(right)];
    const double d = s.t - t;
    const double slack = epsilon + RoundingBound(s.t);
    Narrow(bounds, {s.u - d * kMaxElongationRate - slack, s.u - d * kMinElongationRate + slack});
  }
  // The two nearest on either side, or on one side, with the curvature bound.
  int a = left;
  int b = right;
  if (a < 0) {
    a = right;
    b = right + 1;
  } else if (b >= count_) {
    a = left - 1;
    b = left;
  }
  if (a >= 0 && b < count_) {
    Narrow(bounds, Interpolated(samples_[static_cast<std::size_t>(a)],
                                samples_[static_cast<std::size_t>(b)], t));
  }
  return bounds;
}

// The line through two evaluations is off the model by at most half the
// curvature bound times the product of the distances to them; their rounding
// errors enter with the weights of the interpolation.
Interval ElongationSamples::Interpolated(const Sample& a, const Sample& b, double t) const {
  const double span = b.t - a.t;
  const double da = std::fabs(t - a.t);
  const double db = std::fabs(t - b.t);
  const double line = a.u + (b.u - a.u) / span * (t - a.t);
  const double sampleError = std::max(RoundingBound(a.t), RoundingBound(b.t));
  const double error = 0.5 * kMaxElongationCurvature * da * db + sampleError * (da + db) / span +
                       RoundingBound(t) + 1e-12 * (std::fabs(line) + 1);
  return {line - error, line + error};
}

ElongationSamples::Line ElongationSamples::LineNear(double t) const {
  const int right = UpperBound(t);
  // The two nearest of the up to four evaluations around t.
  int nearest = -1;
  int second = -1;
  for (int i = std::max(0, right - 2); i < std::min(count_, right + 2); ++i) {
    const double distance = std::fabs(samples_[static_cast<std::size_t>(i)].t - t);
    if (nearest < 0 || distance < std::fabs(samples_[static_cast<std::size_t>(nearest)].t - t)) {
      second = nearest;
      nearest = i;
    } else if (second < 0 ||
               distance < std::fabs(samples_[static_cast<std::size_t>(second)].t - t)) {
      second = i;
    }
  }
  const Sample& first = samples_[static_cast<std::size_t>(nearest)];
  Line line = {first.t, first.u, kMeanElongationRate};
  if (second >= 0) {
    const Sample& other = samples_[static_cast<std::size_t>(second)];
    const double secant = (first.u - other.u) / (first.t - other.t);
    if (secant > kMinElongationRate && secant < kMaxElongationRate) {
      line.slope = secant;
    }
  }
  return line;
}

}  // namespace calendar_unit
