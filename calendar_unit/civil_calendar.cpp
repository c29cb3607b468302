// SPDX-License-Identifier: MIT
#include "calendar_unit/civil_calendar.h"

#include <array>
#include <cstddef>

namespace calendar_unit {
namespace {

// Days in the months before month m (index m - 1) of a common year.
constexpr std::array<int32_t, 12> kDaysBeforeMonth = {0,   31,  59,  90,  120, 151,
                                                      181, 212, 243, 273, 304, 334};
constexpr int32_t kCommonYearDays = 365;
constexpr int32_t kDaysInLongMonth = 31;      // the length the arithmetic gives months 13 and above
constexpr int64_t kDaysPer400Years = 146097;  // a Gregorian cycle
constexpr int64_t kDaysPer4000Years = 1460969;  // ten of them, less the common year 4000k
constexpr int64_t kDaysJanuaryFebruaryCommon = 59;
constexpr int64_t kDaysJanuaryFebruaryLeap = 60;

// The sum of the lengths of months 1 to month - 1 of `year`.
int64_t DaysBeforeMonth(int32_t year, int16_t month) {
  if (month <= 1) {
    return 0;
  }
  if (month <= 12) {
    return kDaysBeforeMonth[static_cast<std::size_t>(month - 1)] + (month > 2 ? LeapDay(year) : 0);
  }
  return kCommonYearDays + LeapDay(year) + int64_t{kDaysInLongMonth} * (month - 13);
}

}  // namespace

int16_t DayOfYear(int32_t year, int16_t month, int16_t day) {
  // The running sum is 16 bits wide and wraps; so does the result.
  return static_cast<int16_t>(day + DaysBeforeMonth(year, month));
}

int64_t DayNumber(const CivilDate& date) {
  return DaysBeforeYear(date.year) + DayOfYear(date.year, date.month, date.day) - 1;
}

int32_t DaysBetween(const CivilDate& date1, const CivilDate& date2) {
  // A 32-bit count: spans beyond 2^31 days wrap around.
  return static_cast<int32_t>(DayNumber(date1) - DayNumber(date2));
}

int64_t MinutesBetween(int32_t year1, int16_t month1, int16_t day1, int16_t hour1, int16_t minute1,
                       int32_t year2, int16_t month2, int16_t day2, int16_t hour2,
                       int16_t minute2) {
  return MinutesBetween(Instant{year1, month1, day1, hour1, minute1},
                        Instant{year2, month2, day2, hour2, minute2});
}

int64_t MinutesBetween(const Instant& instant1, const Instant& instant2) {
  const int64_t days = DaysBetween(instant1.Date(), instant2.Date());
  return days * kMinutesPerDay + (int32_t{instant1.hour} - instant2.hour) * kMinutesPerHour +
         (int32_t{instant1.minute} - instant2.minute);
}

CivilDate DateOfDayNumber(int64_t dayNumber) {
  // Split off whole 4000-year cycles; each begins with a common year
  // divisible by 4000. Pretending that year had a 29 February turns the rest
  // of the cycle into ten ordinary 400-year Gregorian cycles.
  const int64_t cycle = FloorDiv(dayNumber, kDaysPer4000Years);
  int64_t day = dayNumber - cycle * kDaysPer4000Years;  // 0 = 1 January of the cycle's first year
  if (day >= kDaysJanuaryFebruaryCommon) {
    ++day;
  }
  // Days since 1 March of year 0 of a Gregorian calendar whose years start
  // in March, so that the leap day ends the year.
  const int64_t z = day - kDaysJanuaryFebruaryLeap;
  const int64_t era = FloorDiv(z, kDaysPer400Years);
  const int64_t dayOfEra = z - era * kDaysPer400Years;  // [0, 146096]
  const int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;  // [0, 399]
  const int64_t dayOfMarchYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t monthFromMarch = (5 * dayOfMarchYear + 2) / 153;  // 0 = March
  const int64_t dayOfMonth = dayOfMarchYear - (153 * monthFromMarch + 2) / 5 + 1;
  const int64_t month = monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9;
  const int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0) + cycle * 4000;
  return {static_cast<int32_t>(year), static_cast<int16_t>(month),
          static_cast<int16_t>(dayOfMonth)};
}

}  // namespace calendar_unit
