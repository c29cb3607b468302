// The moon-sun elongation model: mean elements linear in time plus a short
// series of periodic terms. Model time t counts days from ModelOrigin,
// 1995-12-31 00:00 of the model's time scale, which runs 9 hours behind the
// civil time of the calendar.
//
// Everything is computed in double, in the order written below: a different
// association or a fused multiply-add would move new moons by a minute.
#pragma once

namespace calendar_unit {

// x reduced to [0, 360). Takes angles of magnitude below 2^63 degrees.
double NormalizeDegrees(double x);

// The moon's true ecliptic longitude minus the sun's, in degrees in [0, 360).
double MoonSunElongation(double t);

// Rates of the model, in degrees per day. The mean rate is the difference of
// the mean longitudes; the periodic terms add at most 1.3703 degrees per day
// either way (the sum of each coefficient times the rate of its argument in
// radians per day), so the elongation changes by 10.82 to 13.57 degrees a
// day. The bounds below keep a wide margin.
inline constexpr double kMeanElongationRate = 12.19074912;
inline constexpr double kMinElongationRate = 10.5;
inline constexpr double kMaxElongationRate = 14.0;

// The rate itself changes by at most 0.3411 degrees per day per day (the sum
// of each periodic coefficient times the square of its argument's rate).
inline constexpr double kMaxElongationCurvature = 0.5;

}  // namespace calendar_unit
