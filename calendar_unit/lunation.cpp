#include "lunation.h"

#include "instant_search.h"
#include "moon_model.h"

namespace calendar_unit {
namespace {

constexpr Instant kModelOrigin = {kModelOriginDate.year, kModelOriginDate.month,
                                  kModelOriginDate.day, 0, 0};

// A point of the search: model time and the elongation there.
struct SearchPoint {
  double t;
  double e;
};

SearchPoint Step(const SearchPoint& point, double step) {
  const double t = point.t + step;
  return {t, MoonSunElongation(t)};
}

// Day stages. A day step can carry the elongation across the conjunction
// (the model moves up to 13.57 degrees a day); such a step is not taken, so
// that the search never skips a whole lunation. The hour stage goes on from
// the point before it.
SearchPoint BackwardDays(SearchPoint point) {
  while (point.e > kBackwardDayLimit) {
    const SearchPoint next = Step(point, -kDayStep);
    if (next.e > point.e) {  // wrapped past 0 degrees
      break;
    }
    point = next;
  }
  return point;
}

SearchPoint ForwardDays(SearchPoint point, double limit) {
  while (point.e < limit) {
    const SearchPoint next = Step(point, kDayStep);
    if (next.e < point.e) {  // wrapped past 360 degrees
      break;
    }
    point = next;
  }
  return point;
}

SearchPoint BackwardHours(SearchPoint point) {
  while (point.e > kBackwardHourLimit) {
    point = Step(point, -kHourStep);
  }
  return point;
}

SearchPoint ForwardHours(SearchPoint point) {
  while (point.e < kForwardHourLimit) {
    point = Step(point, kHourStep);
  }
  return point;
}

// Stops at the last step point before the conjunction.
SearchPoint BackwardMinutes(SearchPoint point) {
  while (point.e < kBackwardMinuteLimit) {
    point = Step(point, -kMinuteStep);
  }
  return point;
}

// Stops at the first step point after the conjunction.
SearchPoint ForwardMinutes(SearchPoint point) {
  while (point.e > kForwardMinuteLimit) {
    point = Step(point, kMinuteStep);
  }
  return point;
}

SearchPoint NextConjunction(const SearchPoint& start, double dayLimit) {
  return ForwardMinutes(ForwardHours(ForwardDays(start, dayLimit)));
}

}  // namespace

Instant InstantOfModelTime(double t) {
  const auto minutes = static_cast<int64_t>((t + kCivilOffset) * static_cast<double>(kMinutesPerDay));
  return InstantFromOffset(kModelOrigin, -minutes);
}

Lunation LunationAround(int32_t year, int16_t month, int16_t day) {
  const double t0 = DaysBetween({year, month, day}, kModelOriginDate);
  const SearchPoint start = {t0, MoonSunElongation(t0)};

  const SearchPoint previous = BackwardMinutes(BackwardHours(BackwardDays(start)));
  Lunation lunation = {InstantOfModelTime(previous.t), {}};

  const SearchPoint next = NextConjunction(start, kForwardDayLimit);
  lunation.nextNewMoon = InstantOfModelTime(next.t);

  // A new moon later on the date itself opens the date's lunar month.
  if (lunation.nextNewMoon.month == month && lunation.nextNewMoon.day == day) {
    lunation.previousNewMoon = lunation.nextNewMoon;
    lunation.nextNewMoon = InstantOfModelTime(NextConjunction(next, kRepeatForwardDayLimit).t);
  }
  return lunation;
}

}  // namespace calendar_unit
