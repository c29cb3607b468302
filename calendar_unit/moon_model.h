// SPDX-License-Identifier: MIT
// The moon-sun elongation model: mean elements linear in time plus a short
// series of periodic terms. Model time t counts days from ModelOrigin,
// 1995-12-31 00:00 of the model's time scale, which runs 9 hours behind the
// civil time of the calendar.
//
// Everything is computed in double, in the order written below: a different
// association or a fused multiply-add would move new moons by a minute.
#pragma once

#include <numbers>

namespace calendar_unit {

// x reduced to [0, 360). Takes angles of magnitude below 2^63 degrees.
double NormalizeDegrees(double x);

// The moon's true ecliptic longitude minus the sun's, in degrees in [0, 360).
double MoonSunElongation(double t);

// Sun, degrees and degrees per day.
inline constexpr double kSunMeanLongitudeRate = 0.98564736;
inline constexpr double kSunMeanLongitudeAtOrigin = 278.956807;
inline constexpr double kSunPerigeeRate = 0.00004708;
inline constexpr double kSunPerigeeAtOrigin = 282.869498;
inline constexpr double kSunEquationOfCentre1 = 1.919;  // times sin Ms
inline constexpr double kSunEquationOfCentre2 = 0.02;   // times sin 2Ms

// Moon, degrees and degrees per day.
inline constexpr double kMoonMeanLongitudeRate = 13.17639648;
inline constexpr double kMoonMeanLongitudeAtOrigin = 27.836584;
inline constexpr double kMoonPerigeeRate = 0.11140356;
inline constexpr double kMoonPerigeeAtOrigin = 280.425774;
inline constexpr double kMoonNodeAtOrigin = 202.489407;
inline constexpr double kMoonNodeRate = 0.05295377;  // the node regresses

// Periodic terms of the moon's longitude, degrees.
inline constexpr double kTermAnomaly = 5.068889;                    // + sin Mm
inline constexpr double kTermTwiceAnomaly = 0.146111;               // + sin 2Mm
inline constexpr double kTermThriceAnomaly = 0.01;                  // + sin 3Mm
inline constexpr double kTermSunAnomaly = 0.238056;                 // - sin Ms
inline constexpr double kTermAnomalyPlusSun = 0.087778;             // - sin(Mm + Ms)
inline constexpr double kTermAnomalyMinusSun = 0.048889;            // + sin(Mm - Ms)
inline constexpr double kTermTwiceLatitude = 0.129722;              // - sin 2F
inline constexpr double kTermTwiceLatitudeMinusAnomaly = 0.011111;  // - sin(2F - Mm)
inline constexpr double kTermTwiceLatitudePlusAnomaly = 0.012778;   // - sin(2F + Mm)

inline constexpr double kPi = std::numbers::pi;

// Bounds on the model's rate and curvature, for the lunation search's
// brackets (ElongationSamples). The elongation is the mean elongation, linear
// in t, plus periodic terms c sin(w t + phase), the moon's with their signs
// and the sun's equation of the centre with the opposite one. Each term's
// rate is at most |c w| and its curvature at most |c| w^2, with w in radians
// per day; the sums below bound the model's. The search uses wider bounds.
struct PeriodicTerm {
  double coefficient;  // degrees
  double rate;         // of the argument, degrees per day
};

inline constexpr double kMoonAnomalyRate = kMoonMeanLongitudeRate - kMoonPerigeeRate;
inline constexpr double kSunAnomalyRate = kSunMeanLongitudeRate - kSunPerigeeRate;
inline constexpr double kLatitudeArgumentRate = kMoonMeanLongitudeRate + kMoonNodeRate;

inline constexpr PeriodicTerm kPeriodicTerms[] = {
    {kTermAnomaly, kMoonAnomalyRate},
    {kTermTwiceAnomaly, 2 * kMoonAnomalyRate},
    {kTermThriceAnomaly, 3 * kMoonAnomalyRate},
    {kTermSunAnomaly, kSunAnomalyRate},
    {kTermAnomalyPlusSun, kMoonAnomalyRate + kSunAnomalyRate},
    {kTermAnomalyMinusSun, kMoonAnomalyRate - kSunAnomalyRate},
    {kTermTwiceLatitude, 2 * kLatitudeArgumentRate},
    {kTermTwiceLatitudeMinusAnomaly, 2 * kLatitudeArgumentRate - kMoonAnomalyRate},
    {kTermTwiceLatitudePlusAnomaly, 2 * kLatitudeArgumentRate + kMoonAnomalyRate},
    {kSunEquationOfCentre1, kSunAnomalyRate},
    {kSunEquationOfCentre2, 2 * kSunAnomalyRate},
};

constexpr double AbsoluteValue(double x) { return x < 0 ? -x : x; }

// The sum over the terms of |c| |w|^power, w in radians per day.
constexpr double PeriodicTermBound(int power) {
  double sum = 0;
  for (const PeriodicTerm& term : kPeriodicTerms) {
    double factor = AbsoluteValue(term.coefficient);
    for (int i = 0; i < power; ++i) {
      factor *= AbsoluteValue(term.rate) * kPi / 180;
    }
    sum += factor;
  }
  return sum;
}

// The difference of the mean longitudes' rates, 12.19 degrees a day.
inline constexpr double kMeanElongationRate = kMoonMeanLongitudeRate - kSunMeanLongitudeRate;
// The periodic terms move the rate by at most 1.3703 degrees a day either
// way, so it lies between 10.82 and 13.57; the curvature stays below 0.3411
// degrees a day per day.
inline constexpr double kPeriodicRateBound = PeriodicTermBound(1);
inline constexpr double kPeriodicCurvatureBound = PeriodicTermBound(2);

// The bounds the search uses, with a margin of about 0.3 degrees a day and
// of half the curvature.
inline constexpr double kMinElongationRate = 10.5;
inline constexpr double kMaxElongationRate = 14.0;
inline constexpr double kMaxElongationCurvature = 0.5;

static_assert(kMeanElongationRate - kPeriodicRateBound > kMinElongationRate + 0.3);
static_assert(kMeanElongationRate + kPeriodicRateBound < kMaxElongationRate - 0.4);
static_assert(kPeriodicCurvatureBound < kMaxElongationCurvature * 0.7);
static_assert(kPeriodicRateBound > 1.37 && kPeriodicRateBound < 1.371);

}  // namespace calendar_unit
