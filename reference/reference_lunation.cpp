// SPDX-License-Identifier: MIT
// The lunation search, stage by stage, evaluating the model at every step
// point.
#include "calendar_unit/lunation.h"
#include "calendar_unit/moon_model.h"
#include "reference/reference.h"

namespace reference {
namespace {

using calendar_unit::MoonSunElongation;

// A guarded backward day stage: while e > limit, step one day back, unless the
// step would wrap the elongation past 0 degrees (the new e greater than the
// old); then the stage ends before that step.
void BackwardDayStage(double& t, double& e, double limit) {
  while (e > limit) {
    const double stepped = t - calendar_unit::kDayStep;
    const double elongation = MoonSunElongation(stepped);
    if (elongation > e) {
      return;
    }
    t = stepped;
    e = elongation;
  }
}

// A guarded forward day stage: the same forward, where a wrapped step leaves
// the elongation smaller than before.
void ForwardDayStage(double& t, double& e, double limit) {
  while (e < limit) {
    const double stepped = t + calendar_unit::kDayStep;
    const double elongation = MoonSunElongation(stepped);
    if (elongation < e) {
      return;
    }
    t = stepped;
    e = elongation;
  }
}

// Hour and minute stages after the day stage: from 346.5 or 347 degrees up to
// the first step point at or below 0.01 degrees past the conjunction.
void ForwardToConjunction(double& t, double& e) {
  while (e < calendar_unit::kForwardHourLimit) {
    t = t + calendar_unit::kHourStep;
    e = MoonSunElongation(t);
  }
  while (e > calendar_unit::kForwardMinuteLimit) {
    t = t + calendar_unit::kMinuteStep;
    e = MoonSunElongation(t);
  }
}

}  // namespace

Instant InstantOfModelTime(double t) {
  const auto m = static_cast<int64_t>((t + calendar_unit::kCivilOffset) *
                                      static_cast<double>(calendar_unit::kMinutesPerDay));
  Instant instant{};
  InstantFromOffset(calendar_unit::kModelOriginDate.year, calendar_unit::kModelOriginDate.month,
                    calendar_unit::kModelOriginDate.day, -m, 0, 0, &instant.year, &instant.month,
                    &instant.day, &instant.hour, &instant.minute);
  return instant;
}

void LunationAround(int32_t year, int16_t month, int16_t day, Instant* previousNewMoon,
                    Instant* nextNewMoon) {
  const auto& origin = calendar_unit::kModelOriginDate;
  const double t0 = DaysBetween(year, month, day, origin.year, origin.month, origin.day);
  const double e0 = MoonSunElongation(t0);

  // Backward: to the last step point before the conjunction.
  double t = t0;
  double e = e0;
  BackwardDayStage(t, e, calendar_unit::kBackwardDayLimit);
  while (e > calendar_unit::kBackwardHourLimit) {
    t = t - calendar_unit::kHourStep;
    e = MoonSunElongation(t);
  }
  while (e < calendar_unit::kBackwardMinuteLimit) {
    t = t - calendar_unit::kMinuteStep;
    e = MoonSunElongation(t);
  }
  *previousNewMoon = InstantOfModelTime(t);

  // Forward: to the first step point after the conjunction.
  t = t0;
  e = e0;
  ForwardDayStage(t, e, calendar_unit::kForwardDayLimit);
  ForwardToConjunction(t, e);
  const double s = t;
  *nextNewMoon = InstantOfModelTime(t);

  // A new moon later on the date itself opens the date's lunar month; search
  // on from it for the one after.
  if (nextNewMoon->month == month && nextNewMoon->day == day) {
    *previousNewMoon = *nextNewMoon;
    t = s;
    ForwardDayStage(t, e, calendar_unit::kRepeatForwardDayLimit);
    ForwardToConjunction(t, e);
    *nextNewMoon = InstantOfModelTime(t);
  }
}

}  // namespace reference
