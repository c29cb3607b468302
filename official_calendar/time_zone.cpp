// SPDX-License-Identifier: MIT
#include <array>
#include <cmath>

#include "official_calendar/civil_days.h"

namespace official_calendar {
namespace {

constexpr double kMinutesPerDay = 1440.0;
constexpr double kSecondsPerDay = 86400.0;

// The offsets from UTC in which the published calendar counts its civil days,
// each from local midnight of its first day: UTC+8 before 1912 (the offset
// that gives the published month starts of 1900–1911), Korean standard time
// at UTC+9 from 1912, UTC+8:30 from 1954-03-21 and UTC+9 again from
// 1961-08-10, as the Korean standard-time laws set them. Daylight saving
// time never moved the calendar and has no row.
struct ZonePeriod {
  CivilDay firstDay;
  int32_t offsetMinutes;
};
constexpr std::array<ZonePeriod, 4> kZonePeriods = {{
    {{1, 1, 1}, 8 * 60},
    {{1912, 1, 1}, 9 * 60},
    {{1954, 3, 21}, 8 * 60 + 30},
    {{1961, 8, 10}, 9 * 60},
}};

// The instant (Julian date, UT) at which a period starts.
constexpr double PeriodStartUt(const ZonePeriod& p) {
  return kJulianDateOfDayZero + static_cast<double>(DayNumberFromCivil(p.firstDay)) -
         p.offsetMinutes / kMinutesPerDay;
}

}  // namespace

int32_t ZoneOffsetMinutes(double julianDateUt) {
  int32_t offset = kZonePeriods.front().offsetMinutes;
  for (const ZonePeriod& period : kZonePeriods) {
    if (julianDateUt >= PeriodStartUt(period)) offset = period.offsetMinutes;
  }
  return offset;
}

CivilInstant CivilInstantFromUt(double julianDateUt) {
  const double localDays =
      julianDateUt - kJulianDateOfDayZero + ZoneOffsetMinutes(julianDateUt) / kMinutesPerDay;
  const double day = std::floor(localDays);
  const double fraction = localDays - day;
  return CivilInstant{static_cast<int64_t>(day),
                      std::fmin(fraction, 1.0 - fraction) * kSecondsPerDay};
}

}  // namespace official_calendar
