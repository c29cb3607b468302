// SPDX-License-Identifier: MIT
// The exported surface of Selenday: C functions over the model's conversion
// algorithm and over the official calendar's table. Nothing else leaves the
// library.
#define SELENDAY_BUILDING_LIBRARY
#include "library/include/selenday.h"

#include <optional>

#include "calendar_tables/official_table.h"
#include "calendar_unit/conversion.h"
#include "gregorian/gregorian_days.h"
#include "gregorian/lunar_month.h"
#include "library/model_conversion.h"

#ifdef _WIN32
// The module description that Windows tools show beside the version
// information; kept in the image although no code reads it.
[[gnu::used]] static const char kModuleDescription[] = "Calculate date between Solar and Lunar";
#endif

namespace {

// The solar days the official calendar serves, from 1970-01-01.
constexpr int64_t kFirstOfficialDay =
    gregorian::DaysFromCivil(calendar_tables::kOfficialFirstSolarYear, 1, 1);
// Both bounds are inclusive, so the day checks below use < and > and accept the first and last day
// themselves.
constexpr int64_t kLastOfficialDay =
    gregorian::DaysFromCivil(calendar_tables::kOfficialLastSolarYear, 12, 31);

// Serves twice: as the highest lunar day accepted before the month is known, and as the length
// that sets longMonth.
constexpr int32_t kLongestLunarMonth = gregorian::kLongLunarMonthDays;

// Centuries are leap years only when divisible by 400: 2000 is one, 1900 is not.
constexpr bool IsGregorianLeapYear(int64_t year) {
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

// Whether year-month-day is a date of the Gregorian calendar.
constexpr bool IsGregorianDate(int64_t year, int64_t month, int64_t day) {
  constexpr int64_t kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must be checked before it indexes the array. The parameters are 64-bit, so the
  // exports' unsigned fields arrive with their values unchanged.
  if (month < 1 || month > 12 || day < 1) return false;
  const int64_t last = kMonthDays[month - 1] + (month == 2 && IsGregorianLeapYear(year) ? 1 : 0);
  return day <= last;
}

// Checked at compile time: the pair covers both sides of the century rule.
static_assert(IsGregorianDate(2000, 2, 29) && !IsGregorianDate(1900, 2, 29));
static_assert(!IsGregorianDate(2025, 4, 31) && !IsGregorianDate(2025, 13, 1));

}  // namespace

extern "C" {

// No status is returned, and the first four outputs are written whatever the input. A month or day
// above 32767 turns negative in the cast: 65535 is read as -1.
SELENDAY_API void SELENDAY_CALL SolarToLunar(int32_t year, uint16_t month, uint16_t day,
                                             int32_t* lunarYear, int16_t* lunarMonth,
                                             int16_t* lunarDay, uint8_t* leapMonth,
                                             uint8_t* longMonth) {
  // The calendar arithmetic reads the 16-bit fields as signed. Well-formed
  // dates of the model's range come from its table, all others from its search.
  const auto signedMonth = static_cast<int16_t>(month);
  const auto signedDay = static_cast<int16_t>(day);
  const calendar_unit::LunarDate date =
      selenday::ModelSolarToLunar(year, signedMonth, signedDay, selenday::ModelPath::kTableFirst);
  *lunarYear = date.lunarYear;
  *lunarMonth = date.lunarMonth;
  *lunarDay = date.lunarDay;
  *leapMonth = date.leapMonth;
  // The length can be absent. A caller that must notice this can set longMonth to a value other
  // than 0 or 1 before the call.
  if (date.longMonth) {
    *longMonth = *date.longMonth;
  }
}

SELENDAY_API void SELENDAY_CALL LunarToSolar(int32_t lunarYear, uint16_t lunarMonth,
                                             int16_t lunarDay, uint8_t leapMonth, int32_t* year,
                                             uint16_t* month, uint16_t* day) {
  // Unlike in SolarToLunar, the month is widened rather than read as signed: 65535 stays 65535.
  const std::optional<calendar_unit::CivilDate> date = selenday::ModelLunarToSolar(
      lunarYear, lunarMonth, lunarDay, leapMonth != 0, selenday::ModelPath::kTableFirst);
  // Without a date nothing is written and nothing is reported, so a caller recognises the case
  // only by outputs it preset.
  if (date) {
    *year = date->year;
    *month = static_cast<uint16_t>(date->month);
    *day = static_cast<uint16_t>(date->day);
  }
}

// All checks come before the first write, which is what keeps the outputs unchanged on an error.
// The first failing check names the error: 2299-02-30 is reported as invalid, not as out of range.
SELENDAY_API int32_t SELENDAY_CALL SolarToLunarOfficial(int32_t year, uint16_t month, uint16_t day,
                                                        int32_t* lunarYear, int16_t* lunarMonth,
                                                        int16_t* lunarDay, uint8_t* leapMonth,
                                                        uint8_t* longMonth) {
  if (lunarYear == nullptr || lunarMonth == nullptr || lunarDay == nullptr ||
      leapMonth == nullptr || longMonth == nullptr) {
    return SELENDAY_ERROR_NULL_POINTER;
  }
  if (!IsGregorianDate(year, month, day)) {
    return SELENDAY_ERROR_INVALID_SOLAR_DATE;
  }
  // One day number serves both the range check and the table lookup, so the date must have been
  // proved real before this point.
  const int64_t dayNumber = gregorian::DaysFromCivil(year, month, day);
  if (dayNumber < kFirstOfficialDay || dayNumber > kLastOfficialDay) {
    return SELENDAY_ERROR_SOLAR_DATE_OUT_OF_RANGE;
  }
  // The month's firstDay is lunar day 1, so a solar day 14 days after it is lunar day 15.
  const auto found = calendar_tables::OfficialMonthHolding(dayNumber);
  if (!found) {
    return SELENDAY_ERROR_SOLAR_DATE_OUT_OF_RANGE;  // not reached: the table covers the range
  }
  *lunarYear = found->lunarYear;
  *lunarMonth = found->month;
  *lunarDay = static_cast<int16_t>(dayNumber - found->firstDay + 1);
  *leapMonth = found->leap ? 1 : 0;
  *longMonth = found->length == kLongestLunarMonth ? 1 : 0;
  return SELENDAY_OK;
}

// The checks run from the arguments alone to the month and then to the solar day. Their order
// decides which error a date with several faults gets, and the outputs are written only after the
// last.
SELENDAY_API int32_t SELENDAY_CALL LunarToSolarOfficial(int32_t lunarYear, uint16_t lunarMonth,
                                                        int16_t lunarDay, uint8_t leapMonth,
                                                        int32_t* year, uint16_t* month,
                                                        uint16_t* day) {
  if (year == nullptr || month == nullptr || day == nullptr) {
    return SELENDAY_ERROR_NULL_POINTER;
  }
  if (lunarMonth < 1 || lunarMonth > 12) {
    return SELENDAY_ERROR_MONTH_OUT_OF_RANGE;
  }
  // Day 30 passes here even for a month of 29 days; that can be told only once the month is found.
  if (lunarDay < 1 || lunarDay > kLongestLunarMonth) {
    return SELENDAY_ERROR_DAY_OUT_OF_RANGE;
  }
  const calendar_tables::OfficialMonthResult found =
      calendar_tables::OfficialMonthOf(lunarYear, lunarMonth, leapMonth != 0);
  // Every status but kFound returns, so found.month is read below only for a month that was found.
  // A new MonthLookup value needs its own case here, or it would fall through as found.
  switch (found.status) {
    case calendar_tables::MonthLookup::kFound:
      break;
    case calendar_tables::MonthLookup::kMonthOutOfRange:
      return SELENDAY_ERROR_MONTH_OUT_OF_RANGE;
    case calendar_tables::MonthLookup::kNoSuchLeapMonth:
      return SELENDAY_ERROR_NO_SUCH_LEAP_MONTH;
    case calendar_tables::MonthLookup::kOutsideTable:
      return SELENDAY_ERROR_LUNAR_DATE_OUT_OF_RANGE;
  }
  if (lunarDay > found.month.length) {
    return SELENDAY_ERROR_DAY_BEYOND_MONTH;
  }
  // Widened before adding, so the sum is taken in 64 bits. Lunar day 1 is firstDay itself, hence
  // the -1.
  const int64_t dayNumber = int64_t{found.month.firstDay} + lunarDay - 1;
  // Finding the month does not settle the range: the limit applies to the single day, and a month
  // may have days on both sides of it.
  if (dayNumber < kFirstOfficialDay || dayNumber > kLastOfficialDay) {
    return SELENDAY_ERROR_LUNAR_DATE_OUT_OF_RANGE;
  }
  // The range check above bounds the year to the served ones, so the narrowing casts lose nothing.
  const gregorian::YearMonthDay date = gregorian::CivilFromDays(dayNumber);
  *year = static_cast<int32_t>(date.year);
  *month = static_cast<uint16_t>(date.month);
  *day = static_cast<uint16_t>(date.day);
  return SELENDAY_OK;
}

}  // extern "C"
