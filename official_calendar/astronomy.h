// SPDX-License-Identifier: MIT
// Where the sun and the moon are, and when new moons and solar terms fall.
// Every instant here is a Julian date in Terrestrial Time (TT); longitudes are
// apparent geocentric ecliptic longitudes, referred to the true ecliptic and
// equinox of the date (nutation and light time included), in degrees.
#pragma once

#include <cstdint>

namespace official_calendar::astronomy {

struct Longitude {
  double degrees;        // 0 to 360
  double degreesPerDay;  // its rate of change
};

// The sun from ERFA's Earth ephemeris (eraEpv00).
Longitude SunApparentLongitude(double julianDateTt);

// The moon from ERFA's abridged lunar theory (eraMoon98): a few arcseconds,
// fast, reentrant. It gives first guesses and rates, never a final instant.
Longitude MoonApproximateLongitude(double julianDateTt);

// The moon from libnova's full ELP 2000-82B series: the precise position.
double MoonApparentLongitude(double julianDateTt, double degreesPerDay);

// The new moon of lunation `lunation` (0: the one of 2000-01-06), solved on
// the approximate moon: within about half a minute of the precise instant.
double ApproximateNewMoon(int64_t lunation);

// The precise new moon near an approximate one: one evaluation of the full
// lunar series and a Newton step on the elongation.
double PreciseNewMoon(double approximateNewMoon);

// The lunation whose mean new moon lies nearest an instant.
int64_t NearestLunation(double julianDateTt);

// The instant in the Gregorian year `year` when the sun's apparent longitude
// reaches `longitudeDegrees` (a multiple of 15: a solar term).
double SolarTermInstant(double longitudeDegrees, int32_t year);

}  // namespace official_calendar::astronomy
