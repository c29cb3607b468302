#include "lunation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "instant_search.h"
#include "moon_model.h"

namespace calendar_unit {
namespace {

constexpr Instant kModelOrigin = {kModelOriginDate.year, kModelOriginDate.month,
                                  kModelOriginDate.day, 0, 0};

// ---------------------------------------------------------------------------
// The search walks the model in stages of one form: while the condition on the
// elongation e holds, move t by the step and evaluate e there. A stage's
// result is the step point where its condition first fails.
//
// Evaluating the model at every step point costs some 600 evaluations per
// conversion. The walk below visits exactly the same step points (the same
// sequence of floating-point sums) and takes exactly the same decisions, but
// decides most step points from bounds on the model instead of evaluating it:
// the elongation's rate and curvature are bounded, so a few exact values near
// a stage's end fix the outcome at every step point around them. A step point
// is evaluated only when the bounds cannot decide it.
// ---------------------------------------------------------------------------

enum class Outcome {
  Continue,    // the condition holds: the stage steps on
  StopHere,    // the condition fails: the stage ends at this point
  StopBefore,  // a day step across the conjunction: the stage ends one point earlier
};

constexpr double kTurn = 360;

// Every step point of a call lies within this many days of its date: two
// lunations and a margin.
constexpr double kSearchSpan = 120;

// One stage, on branch values: the elongation continued across 360 degrees
// without wrapping, so that it only grows with t. A stage starts on the turn
// [base, base + 360) and steps toward its target, the branch value where its
// condition first fails.
//
// Along the points that the walk can reach (from the start to one step past
// the target) the stage's condition on the computed elongation holds exactly
// on the start's side of the target, so the outcome is monotonic in the step
// index: that is what lets the search bracket a stage's end instead of
// walking up to it. Points further on are never reached and count as past
// the end.
struct StageRule {
  double step;          // signed, days
  double target;        // branch value
  bool holdsAtTarget;   // whether the condition still holds exactly at the target
  double base;          // a multiple of 360
  bool guarded;         // a day stage: no step across the conjunction
};

// Backward: while e > 13.5 days, while e > 1 hours, while e < 359.99 minutes
// (which fails on the first step point across 0 degrees). Forward: while
// e < 346.5, while e < 359, while e > 0.01 (which fails across 360). After a
// new moon later on the date itself the forward search runs again from that
// new moon, with 347 in place of 346.5, on the turn after it.
constexpr StageRule kBackwardDays = {-kDayStep, kBackwardDayLimit, false, 0, true};
constexpr StageRule kBackwardHours = {-kHourStep, kBackwardHourLimit, false, 0, false};
constexpr StageRule kBackwardMinutes = {-kMinuteStep, 0, true, 0, false};
constexpr StageRule kForwardDays = {kDayStep, kForwardDayLimit, false, 0, true};
constexpr StageRule kForwardHours = {kHourStep, kForwardHourLimit, false, 0, false};
constexpr StageRule kForwardMinutes = {kMinuteStep, kTurn, false, 0, false};
constexpr StageRule kRepeatForwardDays = {kDayStep, kTurn + kRepeatForwardDayLimit, false, kTurn,
                                          true};
constexpr StageRule kRepeatForwardHours = {kHourStep, kTurn + kForwardHourLimit, false, kTurn,
                                           false};
constexpr StageRule kRepeatForwardMinutes = {kMinuteStep, 2 * kTurn, false, kTurn, false};

static_assert(kBackwardMinuteLimit - kTurn < -kMinuteStep * kMaxElongationRate,
              "one minute step never carries the backward minute stage past its window");
static_assert(kForwardMinuteLimit > kMinuteStep * kMaxElongationRate,
              "one minute step never carries the forward minute stage past its window");

bool Forward(const StageRule& rule) { return rule.step > 0; }

// The outcome at a point on branch value u (an interval's end, or an
// evaluated point away from the target, where rounding cannot matter).
Outcome ClassifyBranchValue(const StageRule& rule, double u, bool isStep) {
  if (Forward(rule)) {
    if (u < rule.target) {
      return Outcome::Continue;
    }
    return rule.guarded && isStep && u >= rule.base + kTurn ? Outcome::StopBefore
                                                            : Outcome::StopHere;
  }
  if (rule.holdsAtTarget ? u >= rule.target : u > rule.target) {
    return Outcome::Continue;
  }
  return rule.guarded && isStep && u < rule.base ? Outcome::StopBefore : Outcome::StopHere;
}

// The outcome at an evaluated point: computed elongation e on the turn `turn`
// (its branch value is e + 360 turn). Compares e itself on the target's turn,
// so that no rounding of the branch value can move it across a threshold.
Outcome ClassifyEvaluated(const StageRule& rule, double e, double turn, bool isStep) {
  const double targetTurn = std::floor(rule.target / kTurn);
  if (turn != targetTurn) {
    return ClassifyBranchValue(rule, e + turn * kTurn, isStep);
  }
  const double threshold = rule.target - targetTurn * kTurn;
  bool holds = false;
  if (Forward(rule)) {
    holds = e < threshold;
  } else {
    holds = rule.holdsAtTarget ? e >= threshold : e > threshold;
  }
  return holds ? Outcome::Continue : Outcome::StopHere;
}

struct Interval {
  double lo;
  double hi;
};

// The outcome shared by every branch value in the interval, if there is one.
bool ClassifyInterval(const StageRule& rule, const Interval& interval, bool isStep,
                      Outcome* outcome) {
  if (!(interval.lo < interval.hi)) {
    return false;
  }
  const Outcome low = ClassifyBranchValue(rule, interval.lo, isStep);
  const Outcome high = ClassifyBranchValue(rule, interval.hi, isStep);
  if (low != high) {
    return false;
  }
  *outcome = low;
  return true;
}

// How far the computed elongation may lie from the model's exact value: a
// few units in the last place of the mean longitudes (13.2 degrees a day
// from the origin), with a margin of two orders of magnitude.
double RoundingBound(double t) { return 1e-8 + 1e-13 * (14 * std::fabs(t) + 1000); }

// The model's exact values computed so far in one search, on one branch.
class Samples {
 public:
  Samples(double t0, double epsilon) : epsilon_(epsilon) {
    const double e0 = MoonSunElongation(t0);
    samples_[0] = {t0, e0, 0, e0};
    count_ = 1;
  }

  struct Sample {
    double t;
    double e;     // the computed elongation
    double turn;  // whole turns between the branch and e
    double u;     // the branch value, e + 360 turn
  };

  const Sample* Find(double t) const {
    for (int i = 0; i < count_; ++i) {
      if (samples_[i].t == t) {
        return &samples_[i];
      }
    }
    return nullptr;
  }

  Sample Evaluate(double t) {
    const double e = MoonSunElongation(t);
    const Sample& near = Nearest(t);
    const double predicted = near.u + (t - near.t) * kMeanElongationRate;
    const double turn = std::nearbyint((predicted - e) / kTurn);
    const Sample sample = {t, e, turn, e + kTurn * turn};
    if (count_ < static_cast<int>(samples_.size())) {
      int i = count_++;
      for (; i > 0 && samples_[i - 1].t > t; --i) {
        samples_[i] = samples_[i - 1];
      }
      samples_[i] = sample;
    }
    return sample;
  }

  // Bounds on the branch value of the computed elongation at t.
  Interval Bounds(double t) const {
    int right = 0;
    while (right < count_ && samples_[right].t <= t) {
      ++right;
    }
    const int left = right - 1;
    Interval bounds = {-std::numeric_limits<double>::infinity(),
                       std::numeric_limits<double>::infinity()};
    const double twoEpsilon = 2 * epsilon_;
    if (left >= 0) {
      const Sample& s = samples_[left];
      const double d = t - s.t;
      Narrow(bounds, {s.u + d * kMinElongationRate - twoEpsilon,
                      s.u + d * kMaxElongationRate + twoEpsilon});
    }
    if (right < count_) {
      const Sample& s = samples_[right];
      const double d = s.t - t;
      Narrow(bounds, {s.u - d * kMaxElongationRate - twoEpsilon,
                      s.u - d * kMinElongationRate + twoEpsilon});
    }
    int a = left;
    int b = right;
    if (a < 0) {
      b = right + 1;
      a = right;
    } else if (b >= count_) {
      a = left - 1;
      b = left;
    }
    if (a >= 0 && b < count_) {
      Narrow(bounds, Interpolated(samples_[a], samples_[b], t));
    }
    return bounds;
  }

  // A straight line through the two samples nearest to t, for predictions.
  void Line(double t, double* referenceT, double* referenceU, double* slope) const {
    const Sample& first = Nearest(t);
    *referenceT = first.t;
    *referenceU = first.u;
    *slope = kMeanElongationRate;
    const Sample* second = nullptr;
    for (int i = 0; i < count_; ++i) {
      const Sample& s = samples_[i];
      if (s.t != first.t && (second == nullptr || std::fabs(s.t - t) < std::fabs(second->t - t))) {
        second = &s;
      }
    }
    if (second != nullptr) {
      const double secant = (first.u - second->u) / (first.t - second->t);
      if (secant > kMinElongationRate && secant < kMaxElongationRate) {
        *slope = secant;
      }
    }
  }

 private:
  static void Narrow(Interval& bounds, const Interval& other) {
    bounds.lo = std::max(bounds.lo, other.lo);
    bounds.hi = std::min(bounds.hi, other.hi);
  }

  // The line through two samples is off the model by at most half the
  // curvature bound times the product of the distances to them.
  Interval Interpolated(const Sample& a, const Sample& b, double t) const {
    const double span = b.t - a.t;
    const double da = std::fabs(t - a.t);
    const double db = std::fabs(t - b.t);
    const double line = a.u + (b.u - a.u) / span * (t - a.t);
    const double error = 0.5 * kMaxElongationCurvature * da * db + epsilon_ * (da + db) / span +
                         epsilon_ + 1e-12 * (std::fabs(line) + 1);
    return {line - error, line + error};
  }

  const Sample& Nearest(double t) const {
    const Sample* best = &samples_[0];
    for (int i = 1; i < count_; ++i) {
      if (std::fabs(samples_[i].t - t) < std::fabs(best->t - t)) {
        best = &samples_[i];
      }
    }
    return *best;
  }

  std::array<Sample, 48> samples_;  // filled as far as count_
  int count_ = 0;
  double epsilon_;
};

// The step points of a stage, produced by the same sums as the plain walk.
class StepPoints {
 public:
  StepPoints(double start, double step) : step_(step) { points_[0] = start; }

  static constexpr int kCapacity = 400;

  // False when the stage runs beyond the capacity.
  bool At(int k, double* t) {
    if (k >= kCapacity) {
      return false;
    }
    while (count_ <= k) {
      points_[count_] = points_[count_ - 1] + step_;
      ++count_;
    }
    *t = points_[k];
    return true;
  }

 private:
  std::array<double, kCapacity> points_;  // filled as far as count_
  int count_ = 1;
  double step_;
};

// The plain walk of one stage from a point whose classification is known,
// evaluating the model at every step point.
double WalkStage(Samples& samples, const StageRule& rule, double start) {
  double t = start;
  for (;;) {
    const double next = t + rule.step;
    const Samples::Sample sample = samples.Evaluate(next);
    const Outcome outcome = ClassifyEvaluated(rule, sample.e, sample.turn, true);
    if (outcome == Outcome::StopBefore) {
      return t;
    }
    t = next;
    if (outcome == Outcome::StopHere) {
      return t;
    }
  }
}

bool ClassifyPoint(Samples& samples, const StageRule& rule, double t, bool isStep,
                   Outcome* outcome) {
  if (const Samples::Sample* known = samples.Find(t)) {
    *outcome = ClassifyEvaluated(rule, known->e, known->turn, isStep);
    return true;
  }
  if (ClassifyInterval(rule, samples.Bounds(t), isStep, outcome)) {
    return true;
  }
  const Samples::Sample sample = samples.Evaluate(t);
  *outcome = ClassifyEvaluated(rule, sample.e, sample.turn, isStep);
  return true;
}

// Runs one stage from `start` and returns the point where it ends.
double RunStage(Samples& samples, const StageRule& rule, double start) {
  Outcome outcome = Outcome::Continue;
  ClassifyPoint(samples, rule, start, false, &outcome);
  if (outcome != Outcome::Continue) {
    return start;
  }
  StepPoints points(start, rule.step);
  int lastContinue = 0;       // the stage holds here
  int firstStop = -1;         // and fails here, once known
  Outcome stopOutcome = Outcome::StopHere;
  constexpr int kMaxRounds = 48;
  for (int round = 0; round < kMaxRounds; ++round) {
    double frontier = 0;
    points.At(lastContinue, &frontier);
    double referenceT = 0;
    double referenceU = 0;
    double slope = 0;
    samples.Line(frontier, &referenceT, &referenceU, &slope);
    // The first step point past the predicted crossing of the target.
    const double crossing = referenceT + (rule.target - referenceU) / slope;
    const double stepsAhead = std::ceil((crossing - frontier) / rule.step);
    int guess = lastContinue + 1;
    if (stepsAhead > 1) {
      guess = lastContinue + static_cast<int>(std::min(stepsAhead, 1000.0));
    }
    if (firstStop >= 0) {
      guess = std::min(guess, firstStop - 1);
    }
    double t = 0;
    if (!points.At(guess, &t)) {
      break;
    }
    ClassifyPoint(samples, rule, t, true, &outcome);
    if (outcome == Outcome::Continue) {
      lastContinue = guess;
    } else {
      firstStop = guess;
      stopOutcome = outcome;
    }
    if (firstStop == lastContinue + 1) {
      double end = 0;
      points.At(stopOutcome == Outcome::StopHere ? firstStop : lastContinue, &end);
      return end;
    }
  }
  // Predictions that do not settle: walk on from the last known point.
  double t = 0;
  points.At(lastContinue, &t);
  return WalkStage(samples, rule, t);
}

double RunStages(Samples& samples, double start, const StageRule& days, const StageRule& hours,
                 const StageRule& minutes) {
  return RunStage(samples, minutes, RunStage(samples, hours, RunStage(samples, days, start)));
}

}  // namespace

Instant InstantOfModelTime(double t) {
  const auto minutes =
      static_cast<int64_t>((t + kCivilOffset) * static_cast<double>(kMinutesPerDay));
  return InstantFromOffset(kModelOrigin, -minutes);
}

Lunation LunationAround(int32_t year, int16_t month, int16_t day) {
  const double t0 = DaysBetween({year, month, day}, kModelOriginDate);
  Samples samples(t0, RoundingBound(std::fabs(t0) + kSearchSpan));

  const double previous =
      RunStages(samples, t0, kBackwardDays, kBackwardHours, kBackwardMinutes);
  Lunation lunation = {InstantOfModelTime(previous), {}};

  const double next = RunStages(samples, t0, kForwardDays, kForwardHours, kForwardMinutes);
  lunation.nextNewMoon = InstantOfModelTime(next);

  // A new moon later on the date itself opens the date's lunar month.
  if (lunation.nextNewMoon.month == month && lunation.nextNewMoon.day == day) {
    lunation.previousNewMoon = lunation.nextNewMoon;
    lunation.nextNewMoon = InstantOfModelTime(
        RunStages(samples, next, kRepeatForwardDays, kRepeatForwardHours, kRepeatForwardMinutes));
  }
  return lunation;
}

}  // namespace calendar_unit
