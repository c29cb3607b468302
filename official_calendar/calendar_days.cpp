// SPDX-License-Identifier: MIT
#include "calendar_days.h"

#include "astronomy.h"
#include "civil_days.h"
#include "delta_t.h"

namespace official_calendar {

CivilDayOfInstant CivilDayOfTt(double julianDateTt) {
  const CivilInstant civil = CivilInstantFromUt(UtFromTt(julianDateTt));
  return CivilDayOfInstant{civil.dayNumber, civil.secondsToMidnight};
}

int64_t NewMoonDay(int64_t lunation) {
  const double approximate = astronomy::ApproximateNewMoon(lunation);
  const CivilDayOfInstant civil = CivilDayOfTt(approximate);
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
