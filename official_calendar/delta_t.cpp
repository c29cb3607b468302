// SPDX-License-Identifier: MIT
#include "official_calendar/delta_t.h"

#include <array>
#include <cmath>
#include <cstddef>

namespace official_calendar {
namespace {

constexpr double kSecondsPerDay = 86400.0;
constexpr double kJulianDateOf2000 = 2451544.5;  // 2000-01-01 00:00
constexpr double kDaysPerYear = 365.2425;        // mean Gregorian year

// 1900 to 2005: the polynomials that F. Espenak and J. Meeus fitted to the
// observed values of ΔT ("Five Millennium Canon of Solar Eclipses", NASA
// TP-2006-214141, section 2.6); each agrees with the observations within
// about a second over its span.
double FittedDeltaT(double y) {
  if (y < 1920.0) {
    const double t = y - 1900.0;
    return -2.79 + 1.494119 * t - 0.0598939 * t * t + 0.0061966 * t * t * t -
           0.000197 * t * t * t * t;
  }
  if (y < 1941.0) {
    const double t = y - 1920.0;
    return 21.20 + 0.84493 * t - 0.076100 * t * t + 0.0020936 * t * t * t;
  }
  if (y < 1961.0) {
    const double t = y - 1950.0;
    return 29.07 + 0.407 * t - t * t / 233.0 + t * t * t / 2547.0;
  }
  if (y < 1986.0) {
    const double t = y - 1975.0;
    return 45.45 + 1.067 * t - t * t / 260.0 - t * t * t / 718.0;
  }
  const double t = y - 2000.0;
  return 63.86 + 0.3345 * t - 0.060374 * t * t + 0.0017275 * t * t * t +
         0.000651814 * t * t * t * t + 0.00002373599 * t * t * t * t * t;
}

// 2005 to 2025: ΔT at the start of each year from the Earth-orientation
// observations of the IERS (ΔT = 32.184 s + (TAI − UTC) − (UT1 − UTC)).
constexpr double kFirstTabulatedYear = 2005.0;
constexpr std::array<double, 21> kObservedDeltaT = {
    64.69, 64.85, 65.15, 65.46, 65.78, 66.07, 66.32, 66.60, 66.91, 67.28, 67.64,
    68.10, 68.59, 68.97, 69.22, 69.36, 69.36, 69.29, 69.20, 69.17, 69.14};
static_assert(kFirstTabulatedYear + kObservedDeltaT.size() - 1 == kLastObservedDeltaTYear);

// After 2025: the rate observed over the last years is close to zero, and the
// long-term growth of ΔT comes from tidal braking of the Earth's rotation,
// which Morrison and Stephenson (2004) put at a parabola of 32 s per century
// squared. The extrapolation starts from the last observed value with zero
// rate and that acceleration: ΔT = ΔT(2025) + 32 s·((y − 2025)/100)².
constexpr double kTidalAccelerationSecondsPerCentury2 = 32.0;

double TabulatedDeltaT(double y) {
  const double offset = y - kFirstTabulatedYear;
  const auto index = static_cast<std::size_t>(offset);
  if (index + 1 >= kObservedDeltaT.size()) return kObservedDeltaT.back();
  const double fraction = offset - static_cast<double>(index);
  return kObservedDeltaT[index] + fraction * (kObservedDeltaT[index + 1] - kObservedDeltaT[index]);
}

double DecimalYear(double julianDate) {
  return 2000.0 + (julianDate - kJulianDateOf2000) / kDaysPerYear;
}

}  // namespace

double DeltaTSeconds(double decimalYear) {
  if (decimalYear < kFirstTabulatedYear) return FittedDeltaT(decimalYear);
  if (decimalYear <= kLastObservedDeltaTYear) return TabulatedDeltaT(decimalYear);
  const double centuries = (decimalYear - kLastObservedDeltaTYear) / 100.0;
  return kObservedDeltaT.back() + kTidalAccelerationSecondsPerCentury2 * centuries * centuries;
}

double UtFromTt(double julianDateTt) {
  // ΔT changes by under 2 s a year, so the year of the TT instant serves.
  return julianDateTt - DeltaTSeconds(DecimalYear(julianDateTt)) / kSecondsPerDay;
}

}  // namespace official_calendar
