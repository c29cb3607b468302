// SPDX-License-Identifier: MIT
// The lunation search: the new moons that open the lunar month holding a
// civil date and the month after it, found by walking the elongation model in
// steps of a day, an hour and a minute.
//
// Two clocks meet here. Model time is universal time (UT), counted in days
// from ModelOrigin; civil time, in which dates and reported instants are
// read, is Korean standard time, UT + 9 hours. A date's day count taken as
// model time is 00:00 UT of that date, that is 09:00 civil time: the search
// starts there because the day count is used as model time as it is, without
// the nine hours. A new moon between 00:00 and 09:00 of the date is then
// found by the backward search, one later on the date by the forward search,
// and LunationAround moves the latter into the date's own month.
#pragma once

#include <cstdint>

#include "calendar_unit/civil_calendar.h"
#include "calendar_unit/elongation_samples.h"

namespace calendar_unit {

// Step sizes and offsets of the search, in days of model time.
inline constexpr double kDayStep = 1;
inline constexpr double kHourStep = 0.04166666666;  // a hair short of 1/24, as the steps were fixed
inline constexpr double kMinuteStep = 0.000694444;  // a hair short of 1/1440
inline constexpr double kCivilOffset = 0.375;       // Korean standard time is UT plus 9 hours

// Elongation thresholds of the stages, degrees.
inline constexpr double kBackwardDayLimit = 13.5;
inline constexpr double kBackwardHourLimit = 1;
inline constexpr double kBackwardMinuteLimit = 359.99;
inline constexpr double kForwardDayLimit = 346.5;
inline constexpr double kRepeatForwardDayLimit = 347;  // the search after a same-day new moon
inline constexpr double kForwardHourLimit = 359;
inline constexpr double kForwardMinuteLimit = 0.01;

// The civil date the model time counts from: ModelOrigin, 1995-12-31.
inline constexpr CivilDate kModelOriginDate = {1995, 12, 31};

// The search is proven exact (premise 2 in lunation.cpp) for the days as far
// from the origin as this year lies before it; the model's served years
// (calendar_tables/calendar_limits.h) are held within that reach by
// calendar_tables/model_table.cpp, which this room sits below.
inline constexpr int32_t kExactSearchFirstYear = -2085;

struct Lunation {
  Instant previousNewMoon;  // the latest new moon on or before the date
  Instant nextNewMoon;      // the first new moon after the date
};

Lunation LunationAround(int32_t year, int16_t month, int16_t day);

// The same, sharing the model's evaluations with the other searches of one
// conversion. The results do not depend on what the samples hold.
Lunation LunationAround(int32_t year, int16_t month, int16_t day, ElongationSamples& samples);

// The civil instant of a model time: truncated toward zero to the minute.
Instant InstantOfModelTime(double t);

}  // namespace calendar_unit
