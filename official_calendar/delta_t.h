// SPDX-License-Identifier: MIT
// Time scales of the official calendar: positions are computed in
// Terrestrial Time (TT), civil days are counted in Universal Time (UT) plus
// the zone offset. ΔT = TT − UT links the first two.
#pragma once

namespace official_calendar {

// ΔT = TT − UT in seconds for a decimal Gregorian year (2024.5 is the middle
// of 2024). Observed values up to the last tabulated year, a documented
// extrapolation after it (see delta_t.cpp).
double DeltaTSeconds(double decimalYear);

// The one conversion between the time scales: a Julian date in TT to the
// Julian date of the same instant in UT.
double UtFromTt(double julianDateTt);

// The last year whose ΔT is observed rather than extrapolated.
inline constexpr double kLastObservedDeltaTYear = 2025.0;

}  // namespace official_calendar
