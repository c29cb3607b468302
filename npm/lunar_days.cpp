// SPDX-License-Identifier: MIT
#include "npm/lunar_days.h"

#include <algorithm>
#include <limits>

#include "calendar/model_calendar.h"
#include "gregorian/lunar_month.h"
#include "library/include/selenday.h"

namespace moonsheet::npm {
namespace {

constexpr int64_t kMonthsInYear = 12;
constexpr int64_t kLongMonthDays = gregorian::kLongLunarMonthDays;    // 30
constexpr int64_t kShortMonthDays = gregorian::kShortLunarMonthDays;  // 29

bool InConvertedDays(CalendarKind calendar, int64_t dayNumber) {
  return dayNumber >= DaysFromCivil(FirstConvertedYear(calendar), 1, 1) &&
         dayNumber <= DaysFromCivil(LastConvertedYear(calendar), 12, 31);
}

// The model's answer for a day of its range, with the length of the month
// read from the day 29 days after the month's first: day 30 of the same month,
// or the first of the next. (The library leaves its long-month flag unwritten
// on some days.)
LunarDay ModelLunarDay(int64_t dayNumber) {
  const auto at = [](int64_t number, int32_t& year, int16_t& month, int16_t& day, uint8_t& leap) {
    const SolarDate date = CivilFromDays(number);
    uint8_t unused = 0;
    SolarToLunar(date.year, static_cast<uint16_t>(date.month), static_cast<uint16_t>(date.day),
                 &year, &month, &day, &leap, &unused);
  };
  LunarDay result;
  uint8_t leap = 0;
  at(dayNumber, result.year, result.month, result.day, leap);
  result.leap = leap != 0;
  result.dayNumber = dayNumber;
  int32_t probeYear = 0;
  int16_t probeMonth = 0;
  int16_t probeDay = 0;
  uint8_t probeLeap = 0;
  at(dayNumber - result.day + kLongMonthDays, probeYear, probeMonth, probeDay, probeLeap);
  result.monthDays =
      static_cast<int16_t>(probeDay == kLongMonthDays ? kLongMonthDays : kShortMonthDays);
  return result;
}

// The official calendar's answer for a day of its range.
Status OfficialLunarDay(int64_t dayNumber, LunarDay& result) {
  const SolarDate date = CivilFromDays(dayNumber);
  int32_t year = 0;
  int16_t month = 0;
  int16_t day = 0;
  uint8_t leap = 0;
  uint8_t longMonth = 0;
  const Status status =
      SolarToLunarOfficial(date.year, static_cast<uint16_t>(date.month),
                           static_cast<uint16_t>(date.day), &year, &month, &day, &leap, &longMonth);
  if (status == SELENDAY_OK) {
    result.year = year;
    result.month = month;
    result.day = day;
    result.leap = leap != 0;
    result.monthDays = static_cast<int16_t>(kShortMonthDays + longMonth);
    result.dayNumber = dayNumber;
  }
  return status;
}

Status LunarDayNumbered(CalendarKind calendar, int64_t dayNumber, LunarDay& result) {
  if (!InConvertedDays(calendar, dayNumber)) {
    return SELENDAY_ERROR_SOLAR_DATE_OUT_OF_RANGE;
  }
  if (calendar == CalendarKind::Official) {
    return OfficialLunarDay(dayNumber, result);
  }
  result = ModelLunarDay(dayNumber);
  return SELENDAY_OK;
}

// The lunar years whose days can meet the converted solar days: a lunar
// year's months lie in its own solar year and the next.
bool MayMeetConvertedDays(CalendarKind calendar, int64_t lunarYear) {
  return lunarYear >= int64_t{FirstConvertedYear(calendar)} - 1 &&
         lunarYear <= LastConvertedYear(calendar);
}

// The export's answer, not yet checked: the solar day number, or a status.
Status UncheckedSolarDay(CalendarKind calendar, int32_t year, int16_t month, int16_t day, bool leap,
                         int64_t& dayNumber) {
  int32_t solarYear = 0;
  uint16_t solarMonth = 0;
  uint16_t solarDay = 0;
  if (calendar == CalendarKind::Official) {
    const Status status = LunarToSolarOfficial(year, static_cast<uint16_t>(month), day,
                                               leap ? 1 : 0, &solarYear, &solarMonth, &solarDay);
    if (status != SELENDAY_OK) {
      return status;
    }
  } else {
    // The model writes nothing for a month it does not have.
    constexpr int32_t kUnwritten = std::numeric_limits<int32_t>::min();
    solarYear = kUnwritten;
    LunarToSolar(year, static_cast<uint16_t>(month), day, leap ? 1 : 0, &solarYear, &solarMonth,
                 &solarDay);
    if (solarYear == kUnwritten) {
      return leap ? SELENDAY_ERROR_NO_SUCH_LEAP_MONTH : SELENDAY_ERROR_LUNAR_DATE_OUT_OF_RANGE;
    }
  }
  dayNumber = DaysFromCivil(solarYear, solarMonth, solarDay);
  return SELENDAY_OK;
}

}  // namespace

int32_t FirstConvertedYear(CalendarKind calendar) {
  return calendar == CalendarKind::Official ? calendar_tables::LimitsOf(calendar).firstYear
                                            : ModelCalendar::kFirstYear;
}

int32_t LastConvertedYear(CalendarKind calendar) {
  return calendar == CalendarKind::Official ? calendar_tables::LimitsOf(calendar).lastYear
                                            : ModelCalendar::kLastYear;
}

Status LunarDayOf(CalendarKind calendar, int64_t year, int64_t month, int64_t day,
                  LunarDay& result) {
  if (!IsValidCivilDate(year, month, day)) {
    return SELENDAY_ERROR_INVALID_SOLAR_DATE;
  }
  return LunarDayNumbered(calendar, DaysFromCivil(year, month, day), result);
}

Status SolarDayOf(CalendarKind calendar, int64_t year, int64_t month, int64_t day, bool leap,
                  SolarDate& result) {
  if (month < 1 || month > kMonthsInYear) {
    return SELENDAY_ERROR_MONTH_OUT_OF_RANGE;
  }
  if (day < 1 || day > kLongMonthDays) {
    return SELENDAY_ERROR_DAY_OUT_OF_RANGE;
  }
  if (!MayMeetConvertedDays(calendar, year)) {
    return SELENDAY_ERROR_LUNAR_DATE_OUT_OF_RANGE;
  }
  const auto lunarYear = static_cast<int32_t>(year);
  const auto lunarMonth = static_cast<int16_t>(month);
  const auto lunarDay = static_cast<int16_t>(day);
  int64_t dayNumber = 0;
  if (const Status status =
          UncheckedSolarDay(calendar, lunarYear, lunarMonth, lunarDay, leap, dayNumber);
      status != SELENDAY_OK) {
    return status;
  }
  LunarDay back;
  if (LunarDayNumbered(calendar, dayNumber, back) != SELENDAY_OK) {
    return SELENDAY_ERROR_LUNAR_DATE_OUT_OF_RANGE;
  }
  if (back.year != lunarYear || back.month != lunarMonth || back.day != lunarDay ||
      back.leap != leap) {
    // Rolled over: into the ordinary month when the leap month is missing,
    // into the next month past a short month's last day.
    if (back.year == lunarYear && back.month == lunarMonth && back.day == lunarDay) {
      return SELENDAY_ERROR_NO_SUCH_LEAP_MONTH;
    }
    return lunarDay == kLongMonthDays ? SELENDAY_ERROR_DAY_BEYOND_MONTH
                                      : SELENDAY_ERROR_LUNAR_DATE_OUT_OF_RANGE;
  }
  result = CivilFromDays(dayNumber);
  return SELENDAY_OK;
}

Status LunarDaysFrom(CalendarKind calendar, int64_t firstDay, int64_t count,
                     const LunarColumns& columns) {
  if (count < 1) {
    return SELENDAY_OK;
  }
  // The converted days are one span: the first and the last decide for all.
  if (!InConvertedDays(calendar, firstDay) || !InConvertedDays(calendar, firstDay + count - 1)) {
    return SELENDAY_ERROR_SOLAR_DATE_OUT_OF_RANGE;
  }
  for (int64_t done = 0; done < count;) {
    LunarDay lunar;
    if (const Status status = LunarDayNumbered(calendar, firstDay + done, lunar);
        status != SELENDAY_OK) {
      return status;
    }
    const int64_t run = std::min<int64_t>(lunar.monthDays - lunar.day + 1, count - done);
    for (int64_t k = 0; k < run; ++k) {
      const auto at = static_cast<std::size_t>(done + k);
      columns.years[at] = lunar.year;
      columns.months[at] = static_cast<uint8_t>(lunar.month);
      columns.days[at] = static_cast<uint8_t>(lunar.day + k);
      columns.leaps[at] = lunar.leap ? 1 : 0;
      columns.monthDays[at] = static_cast<uint8_t>(lunar.monthDays);
    }
    done += run;
  }
  return SELENDAY_OK;
}

}  // namespace moonsheet::npm
