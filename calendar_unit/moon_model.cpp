// SPDX-License-Identifier: MIT
#include "calendar_unit/moon_model.h"

#include <cmath>
#include <cstdint>

namespace calendar_unit {
namespace {

// Evaluates the angle from the sun to the moon at one model time, keeping no state between calls.
// The sun comes first because its anomaly also enters the moon's periodic terms. Angles stay in
// degrees, turned to radians only for the sines.
constexpr double kDegreesPerHalfTurn = 180;
constexpr int64_t kDegreesPerTurn = 360;

double Radians(double degrees) { return degrees * kPi / kDegreesPerHalfTurn; }

}  // namespace

double NormalizeDegrees(double x) {
  // The quotient truncates toward zero, so the remainder keeps the sign of x: -725 gives -2 turns
  // and leaves -5, which the loop lifts to 355.
  const int64_t turns = static_cast<int64_t>(x) / kDegreesPerTurn;
  x -= static_cast<double>(kDegreesPerTurn * turns);
  // A tiny negative x plus 360 can round to exactly 360; a second pass then brings it to 0,
  // keeping the upper end open.
  while (x >= 360 || x < 0) {
    if (x > 0) {
      x -= 360;
    } else {
      x += 360;
    }
  }
  return x;
}

double MoonSunElongation(double t) {
  const double sunMeanLongitude = t * kSunMeanLongitudeRate + kSunMeanLongitudeAtOrigin;
  const double sunPerigee = kSunPerigeeRate * t + kSunPerigeeAtOrigin;
  const double sunAnomaly = Radians(sunMeanLongitude - sunPerigee);
  const double sunLongitude =
      NormalizeDegrees(sunMeanLongitude + (kSunEquationOfCentre1 * std::sin(sunAnomaly) +
                                           kSunEquationOfCentre2 * std::sin(sunAnomaly * 2)));

  const double moonMeanLongitude = kMoonMeanLongitudeRate * t + kMoonMeanLongitudeAtOrigin;
  const double moonPerigee = kMoonPerigeeRate * t + kMoonPerigeeAtOrigin;
  const double moonAnomaly = Radians(moonMeanLongitude - moonPerigee);
  const double node = kMoonNodeAtOrigin - kMoonNodeRate * t;
  const double latitudeArgument = Radians(moonMeanLongitude - node);
  const double twiceLatitude = latitudeArgument * 2;

  double sum = kTermAnomaly * std::sin(moonAnomaly);
  sum += kTermTwiceAnomaly * std::sin(moonAnomaly * 2);
  sum += kTermThriceAnomaly * std::sin(moonAnomaly * 3);
  sum -= kTermSunAnomaly * std::sin(sunAnomaly);
  sum -= kTermAnomalyPlusSun * std::sin(moonAnomaly + sunAnomaly);
  sum += kTermAnomalyMinusSun * std::sin(moonAnomaly - sunAnomaly);
  sum -= kTermTwiceLatitude * std::sin(twiceLatitude);
  sum -= kTermTwiceLatitudeMinusAnomaly * std::sin(twiceLatitude - moonAnomaly);
  sum -= kTermTwiceLatitudePlusAnomaly * std::sin(twiceLatitude + moonAnomaly);
  const double moonLongitude = NormalizeDegrees(moonMeanLongitude + sum);

  // The difference of two reduced longitudes can be negative: moon 5, sun 350 gives -345, reduced
  // to 15.
  return NormalizeDegrees(moonLongitude - sunLongitude);
}

}  // namespace calendar_unit
