// SPDX-License-Identifier: MIT
#include "official_calendar/astronomy.h"

#include <erfa.h>
#include <erfam.h>
#include <libnova/lunar.h>

#include <cmath>
#include <mutex>

namespace official_calendar::astronomy {
namespace {

constexpr double kJ2000 = ERFA_DJ00;  // Julian date of J2000.0 (TT)
constexpr double kLightDaysPerAu = ERFA_AULT / ERFA_DAYSEC;
constexpr double kKmPerAu = ERFA_DAU / 1000.0;
constexpr double kDegreesPerRadian = ERFA_DR2D;

// Mean lunation and the epoch of lunation 0 (2000-01-06 18:14 TT), after
// J. Meeus, "Astronomical Algorithms", 2nd ed., chapter 49.
constexpr double kSynodicMonthDays = 29.530588861;
constexpr double kLunationZeroTt = 2451550.09766;
constexpr double kDaysPerJulianCentury = 36525.0;

// Newton's method on a longitude difference f: a step of size h leaves an
// error of about |f''/(2 f')|·h². For the elongation that factor is below
// 0.02 per day (the moon's rate swings by under 2°/day over an anomalistic
// month, against a mean elongation rate of 12°/day); for the sun's longitude
// it is below 0.0003 per day. Iteration stops after a step small enough to
// leave under 0.02 s: 3·10⁻³ day for new moons, 10⁻² day for solar terms.
constexpr double kNewMoonLastStepDays = 3e-3;
constexpr double kSolarTermLastStepDays = 1e-2;
constexpr int kMaxNewtonSteps = 12;

double Wrap360(double degrees) {
  const double wrapped = std::fmod(degrees, 360.0);
  return wrapped < 0.0 ? wrapped + 360.0 : wrapped;
}

// A difference of longitudes brought into −180..180 degrees.
double Wrap180(double degrees) { return Wrap360(degrees + 180.0) - 180.0; }

// Longitude and its rate of a position and velocity given in the ecliptic
// frame of the date.
Longitude LongitudeOf(const double position[3], const double velocity[3]) {
  const double xy2 = position[0] * position[0] + position[1] * position[1];
  const double radiansPerDay = (position[0] * velocity[1] - position[1] * velocity[0]) / xy2;
  return Longitude{Wrap360(std::atan2(position[1], position[0]) * kDegreesPerRadian),
                   radiansPerDay * kDegreesPerRadian};
}

// The rotation from the ICRS equator to the mean ecliptic and equinox of the
// date (IAU 2006 precession), and the nutation in longitude (IAU 2000B).
struct DateFrame {
  double rotation[3][3];
  double nutationDegrees;
};

DateFrame FrameOfDate(double julianDateTt) {
  DateFrame frame{};
  eraEcm06(kJ2000, julianDateTt - kJ2000, frame.rotation);
  double nutationLongitude = 0.0;
  double nutationObliquity = 0.0;
  eraNut00b(kJ2000, julianDateTt - kJ2000, &nutationLongitude, &nutationObliquity);
  frame.nutationDegrees = nutationLongitude * kDegreesPerRadian;
  return frame;
}

double Radians(double degrees) { return degrees / kDegreesPerRadian; }

// The mean new moon of a lunation with the largest of its periodic
// corrections (J. Meeus, "Astronomical Algorithms", 2nd ed., chapter 49):
// within a minute or two of the true instant, a first guess only.
double MeanNewMoonWithCorrections(int64_t lunation) {
  const double k = static_cast<double>(lunation);
  const double t = k / 1236.85;  // Julian centuries from 2000
  const double e = 1.0 - 0.002516 * t - 0.0000074 * t * t;
  const double sunAnomaly = Radians(2.5534 + 29.10535670 * k - 0.0000014 * t * t);
  const double moonAnomaly = Radians(201.5643 + 385.81693528 * k + 0.0107582 * t * t);
  const double latitude = Radians(160.7108 + 390.67050284 * k - 0.0016118 * t * t);
  const double node = Radians(124.7746 - 1.56375588 * k + 0.0020672 * t * t);
  return kLunationZeroTt + kSynodicMonthDays * k + 0.00015437 * t * t -
         0.40720 * std::sin(moonAnomaly) + 0.17241 * e * std::sin(sunAnomaly) +
         0.01608 * std::sin(2.0 * moonAnomaly) + 0.01039 * std::sin(2.0 * latitude) +
         0.00739 * e * std::sin(moonAnomaly - sunAnomaly) -
         0.00514 * e * std::sin(moonAnomaly + sunAnomaly) +
         0.00208 * e * e * std::sin(2.0 * sunAnomaly) -
         0.00111 * std::sin(moonAnomaly - 2.0 * latitude) -
         0.00057 * std::sin(moonAnomaly + 2.0 * latitude) +
         0.00056 * e * std::sin(2.0 * moonAnomaly + sunAnomaly) -
         0.00042 * std::sin(3.0 * moonAnomaly) +
         0.00042 * e * std::sin(sunAnomaly + 2.0 * latitude) +
         0.00038 * e * std::sin(sunAnomaly - 2.0 * latitude) -
         0.00024 * e * std::sin(2.0 * moonAnomaly - sunAnomaly) - 0.00017 * std::sin(node);
}

// The mean sun with its equation of centre (J. Meeus, chapter 25): the
// apparent longitude to about 0.01°, for the first guess of a solar term.
double MeanSunLongitude(double julianDateTt) {
  const double t = (julianDateTt - kJ2000) / kDaysPerJulianCentury;
  const double meanLongitude = 280.46646 + 36000.76983 * t;
  const double anomaly = Radians(357.52911 + 35999.05029 * t);
  const double node = Radians(125.04 - 1934.136 * t);
  return meanLongitude + (1.914602 - 0.004817 * t) * std::sin(anomaly) +
         0.019993 * std::sin(2.0 * anomaly) + 0.000289 * std::sin(3.0 * anomaly) - 0.00569 -
         0.00478 * std::sin(node);
}
constexpr double kMeanSunDegreesPerDay = 0.98564736;

// libnova's lunar series keeps its truncation level and its last result in
// static variables, so concurrent calls would race: calls go one at a time.
std::mutex& LunarSeriesLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace

Longitude SunApparentLongitude(double julianDateTt) {
  double heliocentric[2][3];
  double barycentric[2][3];
  eraEpv00(kJ2000, julianDateTt - kJ2000, heliocentric, barycentric);
  // The sun seen from the Earth where it was when its light left it: the
  // light time (about 8.3 minutes) gives the annual aberration of the sun.
  const double lightDays = eraPm(heliocentric[0]) * kLightDaysPerAu;
  double sun[3];
  double sunVelocity[3];
  for (int axis = 0; axis < 3; ++axis) {
    sun[axis] = -(heliocentric[0][axis] - heliocentric[1][axis] * lightDays);
    sunVelocity[axis] = -heliocentric[1][axis];
  }
  DateFrame frame = FrameOfDate(julianDateTt);
  double ecliptic[3];
  double eclipticVelocity[3];
  eraRxp(frame.rotation, sun, ecliptic);
  eraRxp(frame.rotation, sunVelocity, eclipticVelocity);
  Longitude longitude = LongitudeOf(ecliptic, eclipticVelocity);
  longitude.degrees = Wrap360(longitude.degrees + frame.nutationDegrees);
  return longitude;
}

Longitude MoonApproximateLongitude(double julianDateTt) {
  double moon[2][3];
  eraMoon98(kJ2000, julianDateTt - kJ2000, moon);
  DateFrame frame = FrameOfDate(julianDateTt);
  double ecliptic[3];
  double eclipticVelocity[3];
  eraRxp(frame.rotation, moon[0], ecliptic);
  eraRxp(frame.rotation, moon[1], eclipticVelocity);
  Longitude longitude = LongitudeOf(ecliptic, eclipticVelocity);
  longitude.degrees = Wrap360(longitude.degrees + frame.nutationDegrees);
  return longitude;
}

double MoonApparentLongitude(double julianDateTt, double degreesPerDay) {
  // ELP 2000-82B with every term (truncation 0), referred by libnova to the
  // mean ecliptic and equinox of J2000, in km.
  ln_rect_posn elp{};
  {
    const std::lock_guard<std::mutex> guard(LunarSeriesLock());
    ln_get_lunar_geo_posn(julianDateTt, &elp, 0.0);
  }
  // J2000 ecliptic to the J2000 mean equator, then to the ecliptic of date.
  const double obliquityJ2000 = eraObl06(kJ2000, 0.0);
  const double cosObliquity = std::cos(obliquityJ2000);
  const double sinObliquity = std::sin(obliquityJ2000);
  double equatorial[3] = {elp.X, elp.Y * cosObliquity - elp.Z * sinObliquity,
                          elp.Y * sinObliquity + elp.Z * cosObliquity};
  DateFrame frame = FrameOfDate(julianDateTt);
  double ecliptic[3];
  eraRxp(frame.rotation, equatorial, ecliptic);
  // ELP is geometric: the moon is seen where it was a light time (about
  // 1.3 s) earlier, which moves it back by about 0.7".
  const double lightDays = eraPm(ecliptic) / kKmPerAu * kLightDaysPerAu;
  const double geometric = std::atan2(ecliptic[1], ecliptic[0]) * kDegreesPerRadian;
  return Wrap360(geometric - degreesPerDay * lightDays + frame.nutationDegrees);
}

int64_t NearestLunation(double julianDateTt) {
  return static_cast<int64_t>(std::llround((julianDateTt - kLunationZeroTt) / kSynodicMonthDays));
}

double ApproximateNewMoon(int64_t lunation) {
  double t = MeanNewMoonWithCorrections(lunation);
  for (int step = 0; step < kMaxNewtonSteps; ++step) {
    const Longitude moon = MoonApproximateLongitude(t);
    const Longitude sun = SunApparentLongitude(t);
    const double correction =
        -Wrap180(moon.degrees - sun.degrees) / (moon.degreesPerDay - sun.degreesPerDay);
    t += correction;
    if (std::fabs(correction) < kNewMoonLastStepDays) break;
  }
  return t;
}

double PreciseNewMoon(double approximateNewMoon) {
  const double t = approximateNewMoon;
  const Longitude moonRate = MoonApproximateLongitude(t);
  const Longitude sun = SunApparentLongitude(t);
  const double elongation = Wrap180(MoonApparentLongitude(t, moonRate.degreesPerDay) - sun.degrees);
  // The approximate moon's rate is right to a small fraction of a percent,
  // and the step is well under a minute: the step's own error is a few
  // milliseconds.
  return t - elongation / (moonRate.degreesPerDay - sun.degreesPerDay);
}

double SolarTermInstant(double longitudeDegrees, int32_t year) {
  double modifiedJulianZero = 0.0;
  double newYear = 0.0;
  eraCal2jd(static_cast<int>(year), 1, 1, &modifiedJulianZero, &newYear);
  newYear += modifiedJulianZero;
  // The mean sun brings the guess within a few minutes.
  double t =
      newYear + Wrap360(longitudeDegrees - MeanSunLongitude(newYear)) / kMeanSunDegreesPerDay;
  for (int step = 0; step < 3; ++step) {
    t -= Wrap180(MeanSunLongitude(t) - longitudeDegrees) / kMeanSunDegreesPerDay;
  }
  for (int step = 0; step < kMaxNewtonSteps; ++step) {
    const Longitude sun = SunApparentLongitude(t);
    const double correction = -Wrap180(sun.degrees - longitudeDegrees) / sun.degreesPerDay;
    t += correction;
    if (std::fabs(correction) < kSolarTermLastStepDays) break;
  }
  return t;
}

}  // namespace official_calendar::astronomy
