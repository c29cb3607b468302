#include "moon_model.h"

#include <cmath>
#include <cstdint>
#include <numbers>

namespace calendar_unit {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDegreesPerHalfTurn = 180;
constexpr int64_t kDegreesPerTurn = 360;

// Sun, degrees and degrees per day.
constexpr double kSunMeanLongitudeRate = 0.98564736;
constexpr double kSunMeanLongitudeAtOrigin = 278.956807;
constexpr double kSunPerigeeRate = 0.00004708;
constexpr double kSunPerigeeAtOrigin = 282.869498;
constexpr double kSunEquationOfCentre1 = 1.919;  // times sin Ms
constexpr double kSunEquationOfCentre2 = 0.02;   // times sin 2Ms

// Moon, degrees and degrees per day.
constexpr double kMoonMeanLongitudeRate = 13.17639648;
constexpr double kMoonMeanLongitudeAtOrigin = 27.836584;
constexpr double kMoonPerigeeRate = 0.11140356;
constexpr double kMoonPerigeeAtOrigin = 280.425774;
constexpr double kMoonNodeAtOrigin = 202.489407;
constexpr double kMoonNodeRate = 0.05295377;  // the node regresses

// Periodic terms of the moon's longitude, degrees.
constexpr double kTermAnomaly = 5.068889;                    // + sin Mm
constexpr double kTermTwiceAnomaly = 0.146111;               // + sin 2Mm
constexpr double kTermThriceAnomaly = 0.01;                  // + sin 3Mm
constexpr double kTermSunAnomaly = 0.238056;                 // - sin Ms
constexpr double kTermAnomalyPlusSun = 0.087778;             // - sin(Mm + Ms)
constexpr double kTermAnomalyMinusSun = 0.048889;            // + sin(Mm - Ms)
constexpr double kTermTwiceLatitude = 0.129722;              // - sin 2F
constexpr double kTermTwiceLatitudeMinusAnomaly = 0.011111;  // - sin(2F - Mm)
constexpr double kTermTwiceLatitudePlusAnomaly = 0.012778;   // - sin(2F + Mm)

double Radians(double degrees) { return degrees * kPi / kDegreesPerHalfTurn; }

}  // namespace

double NormalizeDegrees(double x) {
  const int64_t turns = static_cast<int64_t>(x) / kDegreesPerTurn;
  x -= static_cast<double>(kDegreesPerTurn * turns);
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

  return NormalizeDegrees(moonLongitude - sunLongitude);
}

}  // namespace calendar_unit
