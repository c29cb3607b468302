// SPDX-License-Identifier: MIT
// How close to civil midnight the new moons and principal solar terms fall,
// and how far the ΔT extrapolation can move them.
//
// Prints, for 1900–2050 and for 2051–2298, the new moons nearest midnight
// (precise instants from the full lunar series), the widest gap between the
// approximate and the precise instant of a new moon (the premise of
// kPreciseWithinSeconds), the spread of ΔT models after the last observed
// year, and every new moon and principal term after 2050 whose civil day that
// spread could change.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "official_calendar/astronomy.h"
#include "official_calendar/calendar_days.h"
#include "official_calendar/civil_days.h"
#include "official_calendar/delta_t.h"
#include "official_calendar/official_calendar.h"

namespace {

using official_calendar::CivilDay;

constexpr double kSecondsPerDay = 86400.0;
constexpr double kDaysPerYear = 365.2425;
constexpr double kJulianDateOf2000 = 2451544.5;

double DecimalYear(double julianDate) {
  return 2000.0 + (julianDate - kJulianDateOf2000) / kDaysPerYear;
}

// The long-term ΔT parabola of Morrison and Stephenson (2004), the model that
// the Espenak–Meeus canon extends after 2150: a published extrapolation that
// assumes the long-term rate rather than today's.
double LongTermParabola(double year) {
  const double u = (year - 1820.0) / 100.0;
  return -20.0 + 32.0 * u * u;
}

// The spread between the two extrapolations, taken as the uncertainty of ΔT.
double DeltaTSpreadSeconds(double year) {
  if (year <= official_calendar::kLastObservedDeltaTYear) return 0.0;
  const double atLastObservation =
      LongTermParabola(official_calendar::kLastObservedDeltaTYear) -
      official_calendar::DeltaTSeconds(official_calendar::kLastObservedDeltaTYear);
  // The parabola, shifted to meet the last observation, against ours.
  return std::fabs(LongTermParabola(year) - atLastObservation -
                   official_calendar::DeltaTSeconds(year));
}

struct Event {
  const char* what;
  double instantTt;
  official_calendar::CivilDayOfInstant civil;
};

void PrintEvent(const Event& e) {
  const CivilDay day = official_calendar::CivilFromDayNumber(e.civil.dayNumber);
  const double localSeconds =
      (official_calendar::UtFromTt(e.instantTt) - official_calendar::kJulianDateOfDayZero) *
          kSecondsPerDay +
      official_calendar::ZoneOffsetMinutes(official_calendar::UtFromTt(e.instantTt)) * 60.0;
  const double secondOfDay = localSeconds - static_cast<double>(e.civil.dayNumber) * kSecondsPerDay;
  const bool beforeMidnight = secondOfDay > kSecondsPerDay / 2;
  std::printf("  %-12s %04d-%02d-%02d  %6.0f s %s midnight  (ΔT %.0f s, spread %.0f s)\n", e.what,
              day.year, day.month, day.day, e.civil.secondsToMidnight,
              beforeMidnight ? "before" : "after ",
              official_calendar::DeltaTSeconds(DecimalYear(e.instantTt)),
              DeltaTSpreadSeconds(DecimalYear(e.instantTt)));
}

}  // namespace

int main() {
  using official_calendar::astronomy::NearestLunation;
  const int64_t first = NearestLunation(2415020.5);  // 1900-01
  const int64_t last = NearestLunation(2560750.5);   // 2299-01
  const double publishedEnd = 2470172.5;             // 2051-01-01

  double widestGap = 0.0;
  std::vector<Event> published;
  std::vector<Event> later;
  for (int64_t lunation = first; lunation <= last; ++lunation) {
    const double approximate = official_calendar::astronomy::ApproximateNewMoon(lunation);
    const double precise = official_calendar::astronomy::PreciseNewMoon(approximate);
    widestGap = std::max(widestGap, std::fabs(precise - approximate) * kSecondsPerDay);
    const Event e{"new moon", precise, official_calendar::CivilDayOfTt(precise)};
    (precise < publishedEnd ? published : later).push_back(e);
  }
  for (int32_t year = 2051; year <= official_calendar::kLastSolarYear; ++year) {
    for (int term = 0; term < 12; ++term) {
      const double instant = official_calendar::astronomy::SolarTermInstant(30.0 * term, year);
      later.push_back(Event{"principal", instant, official_calendar::CivilDayOfTt(instant)});
    }
  }
  auto closer = [](const Event& a, const Event& b) {
    return a.civil.secondsToMidnight < b.civil.secondsToMidnight;
  };

  std::printf("Widest gap between approximate and precise new moon, 1900-2298: %.1f s\n",
              widestGap);
  std::printf("(the full lunar series decides within %.0f s of midnight)\n\n",
              official_calendar::kPreciseWithinSeconds);

  std::sort(published.begin(), published.end(), closer);
  std::printf("New moons nearest civil midnight, 1900-2050:\n");
  for (size_t i = 0; i < 5 && i < published.size(); ++i) PrintEvent(published[i]);

  std::printf("\nΔT: ours against the long-term parabola met at %.0f (spread = uncertainty):\n",
              official_calendar::kLastObservedDeltaTYear);
  for (const double year : {2050.0, 2100.0, 2150.0, 2200.0, 2250.0, 2298.0}) {
    std::printf("  %.0f  ΔT %6.1f s  spread %6.1f s\n", year,
                official_calendar::DeltaTSeconds(year), DeltaTSpreadSeconds(year));
  }

  std::sort(later.begin(), later.end(),
            [](const Event& a, const Event& b) { return a.instantTt < b.instantTt; });
  std::printf(
      "\nNew moons and principal terms of 2051-2298 that the ΔT spread could move"
      " to another civil day:\n");
  int movable = 0;
  for (const Event& e : later) {
    if (e.civil.secondsToMidnight < DeltaTSpreadSeconds(DecimalYear(e.instantTt))) {
      PrintEvent(e);
      ++movable;
    }
  }
  std::printf("  (%d in all)\n", movable);
  std::sort(later.begin(), later.end(), closer);
  std::printf("\nNew moons and principal terms nearest civil midnight, 2051-2298:\n");
  for (size_t i = 0; i < 10 && i < later.size(); ++i) PrintEvent(later[i]);
  return 0;
}
