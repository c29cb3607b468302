// SPDX-License-Identifier: MIT
// The civil days on which new moons and solar terms fall: what the calendar
// rules need from the astronomy.
#pragma once

#include <cstdint>

namespace official_calendar {

// A new moon's approximate instant (ERFA's abridged moon) lies within about
// 30 s of its precise instant (libnova's ELP 2000-82B) over 1900–2300; the
// widest gap measured is printed by scripts/official-calendar-margins and
// checked by the tests. Where the approximate instant lies farther than this
// from civil midnight, both instants fall on the same civil day and the full
// lunar series is not needed; nearer, the precise instant decides.
inline constexpr double kPreciseWithinSeconds = 1800.0;

// The civil day (days from 1970-01-01, Korean civil time of the date) holding
// the new moon of lunation `lunation` (0: the new moon of 2000-01-06).
int64_t NewMoonDay(int64_t lunation);

// The precise instant of that new moon, as a Julian date in TT.
double NewMoonInstant(int64_t lunation);

// The civil day holding the instant when the sun reaches `longitudeDegrees`
// in the Gregorian year `year`.
int64_t SolarTermDay(double longitudeDegrees, int32_t year);

// The civil day of an instant given as a Julian date in TT, and the distance
// of the instant from the nearer civil midnight in seconds.
struct CivilDayOfInstant {
  int64_t dayNumber;
  double secondsToMidnight;
};
CivilDayOfInstant CivilDayOfTt(double julianDateTt);

}  // namespace official_calendar
