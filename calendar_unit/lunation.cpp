// SPDX-License-Identifier: MIT
#include "calendar_unit/lunation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "calendar_unit/instant_search.h"
#include "calendar_unit/moon_model.h"
#include "calendar_unit/step_points.h"

namespace calendar_unit {
namespace {

constexpr Instant kModelOrigin = {kModelOriginDate.year, kModelOriginDate.month,
                                  kModelOriginDate.day, 0, 0};
constexpr double kTurn = 360;

// ---------------------------------------------------------------------------
// Why the fast search gives the literal search's results, bit for bit.
//
// The literal search (reference/reference_lunation.cpp) walks the model in
// stages of one form: while the condition on the elongation e holds, move t
// by the step and evaluate e there. A stage ends at the step point where its
// condition first fails. Evaluating the model at every step point costs some
// 600 evaluations per conversion. The stages below visit the same step
// points and reach the same decisions, but take most decisions from bounds on
// the model (ElongationSamples) and evaluate it only where the bounds cannot
// decide. That rests on these premises, each with the check that fails when
// it stops holding:
//
// 1. The same step points. StepPoints gives t_k bit for bit as the running
//    sums t_(k-1) + step, under any rounding mode of the caller; its direct
//    form holds only while the exact sums stay inside the start's binade,
//    which it makes sure of by keeping one unit clear of the binade's edges.
//    Checks: StepPoints.SumsFromTheSecondOnThatLandBesideABinadesEdge, which
//    fails when the margin at the lower edge is dropped,
//    StepPoints.EqualThePlainSumsInAnyOrderOfAccessAndEveryRoundingMode and
//    StepPoints.ExactSumJustBelowTheBinadeIsRoundedOnTheFinerSpacing.
// 2. Monotone outcomes. Consecutive step points lie at least a minute step
//    apart, over which the model's elongation grows by at least
//    kMinElongationRate * kMinuteStep, about 0.0073 degrees, while a computed
//    value lies within RoundingBound (about 2e-6 degrees at the ends of the
//    accepted range) of the model. So computed branch values grow strictly
//    along the step points, a stage's condition (one threshold on the
//    target's turn) changes once along the points the stage can reach, and
//    two neighbouring step points with different outcomes pin the stage's
//    end. Checks: the static_assert on kFarthestSearchDays below; the
//    equality tests against the literal search, SolarToLunarEquality.*,
//    LunarToSolarEquality.*, LunationAroundEquality.* and
//    InstantOfModelTimeEquality.*; the differential fuzz target's tests
//    selenday_differential_regressions and selenday_differential_fuzz_bounded.
// 3. Decisions at evaluated points compare the computed e itself with the
//    stage's threshold, as the literal search does (ClassifySample); only
//    points off the target's turn, where no rounding reaches a threshold,
//    are decided on branch values. Checks: the equality tests and the
//    differential fuzz target's tests named under 2.
// 4. The turn of a new evaluation comes from a prediction by the mean rate
//    from a sample a few lunations away at most, within a small fraction of a
//    turn, and is rounded to the nearest turn whatever the caller's rounding
//    mode. Checks: RoundingModeEquality.* and the differential regression
//    input upward-2024-02-10 (selenday_differential_regressions).
// 5. The minute windows. The minute stages' conditions change exactly at the
//    conjunction because one minute step moves the elongation by less than
//    their 0.01-degree windows. Check: the static_asserts on the minute
//    limits below.
// 6. The rate and curvature bounds. kMinElongationRate, kMaxElongationRate and
//    kMaxElongationCurvature enclose the bounds derived from the model's
//    coefficient table. Check: the static_asserts in moon_model.h.
// 7. The rounding slack. Bounds widen every interval by RoundingBound, which
//    covers the rounding errors of the computed elongation. Check:
//    ElongationSamplesBounds.HoldTheComputedValueBesideAndBetweenEvaluations,
//    which fails when the slack is zero.
//
// Two deliberate differences from the literal text, which the literal search
// in reference/ shares where it can: a guarded day step across the
// conjunction is not taken (StageRule::guarded), and the month checks of
// SolarToLunar recurse at most kMaxCheckDepth deep (conversion.cpp), which
// real calendars never reach.
//
// The capacities bound work, never results: a stage that needs more points
// than StepPoints::kCapacity or more rounds than kMaxRounds, and evaluations
// beyond ElongationSamples' capacity, fall back to the plain walk or are used
// without being kept. Over every day of the accepted range SolarToLunar asks
// for step point 131 at most, settles every stage within 5 rounds and keeps
// at most 41 evaluations per conversion.
// ---------------------------------------------------------------------------

enum class Outcome {
  Continue,    // the condition holds: the stage steps on
  StopHere,    // the condition fails: the stage ends at this point
  StopBefore,  // a day step across the conjunction: the stage ends one point earlier
};

// One stage, on branch values (the elongation continued across 360 degrees,
// growing with t). The stage starts on the turn [base, base + 360) and steps
// toward its target, the branch value where its condition first fails.
//
// Along the points that the walk can reach (from the start to one step past
// the target) the condition on the computed elongation holds exactly on the
// start's side of the target, so the outcome is monotonic in the step index:
// that is what lets a stage's end be bracketed instead of walked up to.
// Points further on are never reached and count as past the end.
struct StageRule {
  double step;         // signed, days
  double target;       // branch value, for a search that starts on turn 0
  bool holdsAtTarget;  // whether the condition still holds exactly at the target
  double base;         // a multiple of 360
  bool guarded;        // a day stage: a step across the conjunction is not taken
};

// Backward: while e > 13.5 by days, while e > 1 by hours, while e < 359.99
// by minutes (which fails on the first step point across 0 degrees).
// Forward: while e < 346.5, while e < 359, while e > 0.01 (failing across
// 360). After a new moon later on the date itself the forward search runs
// again from that new moon, with 347 in place of 346.5, on the next turn.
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

// The minute stages' conditions change exactly at the conjunction because one
// minute step moves the elongation by less than their 0.01-degree windows.
static_assert(kTurn - kBackwardMinuteLimit > kMinuteStep * kMaxElongationRate);
static_assert(kForwardMinuteLimit > kMinuteStep * kMaxElongationRate);

// Premise 2: over one minute step the elongation grows by more than the
// rounding errors of two computed values, even at the days farthest from the
// model's origin that the accepted years reach: the years back to
// kExactSearchFirstYear in days of 366, with a lunation to spare.
constexpr double kFarthestSearchDays =
    (kModelOriginDate.year - kExactSearchFirstYear + 1) * 366.0 + 30;
static_assert(kMinElongationRate * kMinuteStep > 2 * RoundingBound(kFarthestSearchDays));

// A stage of a search whose start lies on turn `turn` of the samples' branch.
struct Stage {
  StageRule rule;
  double offset;  // 360 * turn

  bool Forward() const { return rule.step > 0; }
  double Target() const { return rule.target + offset; }
  double Base() const { return rule.base + offset; }
};

// The outcome at branch value u: an end of an interval, or an evaluated point
// off the target's turn, where no rounding can move it across a threshold.
Outcome ClassifyBranchValue(const Stage& stage, double u, bool isStep) {
  const StageRule& rule = stage.rule;
  const bool guardApplies = rule.guarded && isStep;
  if (stage.Forward()) {
    if (u < stage.Target()) {
      return Outcome::Continue;
    }
    return guardApplies && u >= stage.Base() + kTurn ? Outcome::StopBefore : Outcome::StopHere;
  }
  if (rule.holdsAtTarget ? u >= stage.Target() : u > stage.Target()) {
    return Outcome::Continue;
  }
  return guardApplies && u < stage.Base() ? Outcome::StopBefore : Outcome::StopHere;
}

// The outcome at an evaluated point. On the target's turn it compares the
// computed elongation itself with the stage's threshold, exactly as the plain
// walk does.
Outcome ClassifySample(const Stage& stage, const ElongationSamples::Sample& sample, bool isStep) {
  const double targetTurn = std::floor(stage.Target() / kTurn);
  if (sample.turn != targetTurn) {
    return ClassifyBranchValue(stage, sample.u, isStep);
  }
  const double threshold = stage.Target() - targetTurn * kTurn;
  bool holds = false;
  if (stage.Forward()) {
    holds = sample.e < threshold;
  } else {
    holds = stage.rule.holdsAtTarget ? sample.e >= threshold : sample.e > threshold;
  }
  return holds ? Outcome::Continue : Outcome::StopHere;
}

// The outcome at t, from the bounds where they decide it, else evaluated.
Outcome ClassifyPoint(ElongationSamples& samples, const Stage& stage, double t, bool isStep) {
  const Interval bounds = samples.Bounds(t);
  if (bounds.lo == bounds.hi) {
    if (const ElongationSamples::Sample* known = samples.Find(t)) {
      return ClassifySample(stage, *known, isStep);
    }
  }
  if (bounds.lo < bounds.hi) {
    const Outcome low = ClassifyBranchValue(stage, bounds.lo, isStep);
    if (low == ClassifyBranchValue(stage, bounds.hi, isStep)) {
      return low;
    }
  }
  return ClassifySample(stage, samples.Evaluate(t), isStep);
}

// Predictions and brackets settle a stage within 5 rounds over the whole
// accepted range; past this many the stage walks on plainly.
constexpr int kMaxRounds = 40;

// The plain walk of a stage from a point where its condition holds.
double WalkStage(ElongationSamples& samples, const Stage& stage, double start) {
  double t = start;
  for (;;) {
    const double next = t + stage.rule.step;
    const Outcome outcome = ClassifySample(stage, samples.Evaluate(next), true);
    if (outcome == Outcome::StopBefore) {
      return t;
    }
    t = next;
    if (outcome == Outcome::StopHere) {
      return t;
    }
  }
}

// Runs one stage from `start` and returns the point where it ends.
double RunStage(ElongationSamples& samples, const Stage& stage, double start) {
  if (ClassifyPoint(samples, stage, start, false) != Outcome::Continue) {
    return start;
  }
  StepPoints points(start, stage.rule.step);
  int lastContinue = 0;  // the condition holds here
  int firstStop = -1;    // and fails here, once known
  Outcome stopOutcome = Outcome::StopHere;
  double focus = start;  // the point classified last: the samples there predict best
  for (int round = 0; round < kMaxRounds; ++round) {
    double frontier = 0;
    points.At(lastContinue, &frontier);
    // The first step point past the predicted crossing of the target.
    const ElongationSamples::Line line = samples.LineNear(focus);
    const double crossing = line.t + (stage.Target() - line.u) / line.slope;
    const double stepsAhead = std::ceil((crossing - frontier) / stage.rule.step);
    int guess = lastContinue + 1;
    if (stepsAhead > 1) {
      guess = lastContinue + static_cast<int>(std::min(stepsAhead, 4.0 * StepPoints::kCapacity));
    }
    if (firstStop >= 0) {
      guess = std::min(guess, firstStop - 1);
    }
    if (!points.At(guess, &focus)) {
      break;
    }
    const Outcome outcome = ClassifyPoint(samples, stage, focus, true);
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
  return WalkStage(samples, stage, t);
}

double RunStages(ElongationSamples& samples, double offset, double start, const StageRule& days,
                 const StageRule& hours, const StageRule& minutes) {
  const double dayEnd = RunStage(samples, {days, offset}, start);
  const double hourEnd = RunStage(samples, {hours, offset}, dayEnd);
  return RunStage(samples, {minutes, offset}, hourEnd);
}

// The turn of the samples' branch on which the elongation at t lies.
double TurnAt(ElongationSamples& samples, double t) {
  if (!samples.Empty()) {
    const Interval bounds = samples.Bounds(t);
    const double turn = std::floor(bounds.lo / kTurn);
    if (bounds.lo < bounds.hi && std::floor(bounds.hi / kTurn) == turn) {
      return turn;
    }
  }
  return samples.Evaluate(t).turn;
}

}  // namespace

Instant InstantOfModelTime(double t) {
  const auto minutes =
      static_cast<int64_t>((t + kCivilOffset) * static_cast<double>(kMinutesPerDay));
  return InstantFromOffset(kModelOrigin, -minutes);
}

Lunation LunationAround(int32_t year, int16_t month, int16_t day) {
  ElongationSamples samples;
  return LunationAround(year, month, day, samples);
}

Lunation LunationAround(int32_t year, int16_t month, int16_t day, ElongationSamples& samples) {
  const double t0 = DaysBetween({year, month, day}, kModelOriginDate);
  const double offset = kTurn * TurnAt(samples, t0);

  const double previous =
      RunStages(samples, offset, t0, kBackwardDays, kBackwardHours, kBackwardMinutes);
  Lunation lunation = {InstantOfModelTime(previous), {}};

  const double next = RunStages(samples, offset, t0, kForwardDays, kForwardHours, kForwardMinutes);
  lunation.nextNewMoon = InstantOfModelTime(next);

  // A new moon later on the date itself opens the date's lunar month.
  if (lunation.nextNewMoon.month == month && lunation.nextNewMoon.day == day) {
    lunation.previousNewMoon = lunation.nextNewMoon;
    lunation.nextNewMoon = InstantOfModelTime(RunStages(
        samples, offset, next, kRepeatForwardDays, kRepeatForwardHours, kRepeatForwardMinutes));
  }
  return lunation;
}

}  // namespace calendar_unit
