#include "astronomy.h"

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

// Mean motion of the sun and its longitude at the start of a year, for the
// first guess of a solar term.
constexpr double kSunDegreesPerDay = 0.98564736;
constexpr double kSunLongitudeAtNewYear = 280.0;

// Newton's method converges quadratically here: after a step of under 10 s
// the instant is right to far under a millisecond, so iteration stops there.
constexpr double kLastStepDays = 1e-4;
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
  double t = kLunationZeroTt + kSynodicMonthDays * static_cast<double>(lunation);
  for (int step = 0; step < kMaxNewtonSteps; ++step) {
    const Longitude moon = MoonApproximateLongitude(t);
    const Longitude sun = SunApparentLongitude(t);
    const double correction =
        -Wrap180(moon.degrees - sun.degrees) / (moon.degreesPerDay - sun.degreesPerDay);
    t += correction;
    if (std::fabs(correction) < kLastStepDays) break;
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
  double newYear = 0.0;
  double unused = 0.0;
  eraCal2jd(static_cast<int>(year), 1, 1, &newYear, &unused);
  newYear += unused;
  double t = newYear + Wrap360(longitudeDegrees - kSunLongitudeAtNewYear) / kSunDegreesPerDay;
  for (int step = 0; step < kMaxNewtonSteps; ++step) {
    const Longitude sun = SunApparentLongitude(t);
    const double correction = -Wrap180(sun.degrees - longitudeDegrees) / sun.degreesPerDay;
    t += correction;
    if (std::fabs(correction) < kLastStepDays) break;
  }
  return t;
}

}  // namespace official_calendar::astronomy
