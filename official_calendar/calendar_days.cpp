// SPDX-License-Identifier: MIT
#include "official_calendar/calendar_days.h"

#include "official_calendar/astronomy.h"
#include "official_calendar/civil_days.h"
#include "official_calendar/delta_t.h"

namespace official_calendar {

CivilDayOfInstant CivilDayOfTt(double julianDateTt) {
  // ΔT comes off first: in 2025, an instant in the last 69 s before midnight would otherwise count
  // as the next day.
  const CivilInstant civil = CivilInstantFromUt(UtFromTt(julianDateTt));
  return CivilDayOfInstant{civil.dayNumber, civil.secondsToMidnight};
}

int64_t NewMoonDay(int64_t lunation) {
  const double approximate = astronomy::ApproximateNewMoon(lunation);
  const CivilDayOfInstant civil = CivilDayOfTt(approximate);
  // The distance is to the nearer midnight, so one test covers both sides: 23:50 and 00:10 both
  // give 600 and go on to the precise instant.
  if (civil.secondsToMidnight >= kPreciseWithinSeconds) return civil.dayNumber;
  return CivilDayOfTt(NewMoonInstant(lunation)).dayNumber;
}

double NewMoonInstant(int64_t lunation) {
  return astronomy::PreciseNewMoon(astronomy::ApproximateNewMoon(lunation));
}

int64_t SolarTermDay(double longitudeDegrees, int32_t year) {
  return CivilDayOfTt(astronomy::SolarTermInstant(longitudeDegrees, year)).dayNumber;
}

}  // namespace official_calendar
