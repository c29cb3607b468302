#include "civil_calendar.h"

#include <array>
#include <cstddef>

namespace calendar_unit {
namespace {

// Days in the months before month m (index m - 1) of a common year.
constexpr std::array<int32_t, 12> kDaysBeforeMonth = {0,   31,  59,  90,  120, 151,
                                                      181, 212, 243, 273, 304, 334};
constexpr int32_t kCommonYearDays = 365;
constexpr int32_t kDaysInLongMonth = 31;  // the length the arithmetic gives months 13 and above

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

int32_t DaysBetween(int32_t year1, int16_t month1, int16_t day1, int32_t year2, int16_t month2,
                    int16_t day2) {
  return DaysBetween(CivilDate{year1, month1, day1}, CivilDate{year2, month2, day2});
}

int32_t DaysBetween(const CivilDate& date1, const CivilDate& date2) {
  // A 32-bit count: spans beyond 2^31 days wrap around.
  return static_cast<int32_t>(DayNumber(date1) - DayNumber(date2));
}

int64_t MinutesBetween(int32_t year1, int16_t month1, int16_t day1, int16_t hour1, int16_t minute1,
                       int32_t year2, int16_t month2, int16_t day2, int16_t hour2, int16_t minute2) {
  return MinutesBetween(Instant{year1, month1, day1, hour1, minute1},
                        Instant{year2, month2, day2, hour2, minute2});
}

int64_t MinutesBetween(const Instant& instant1, const Instant& instant2) {
  const int64_t days = DaysBetween(instant1.Date(), instant2.Date());
  return days * kMinutesPerDay + (int32_t{instant1.hour} - instant2.hour) * kMinutesPerHour +
         (int32_t{instant1.minute} - instant2.minute);
}

CivilDate DateOfDayNumber(int64_t dayNumber) {
  // 4000 years hold 1460969 days; the estimate is at most a year off.
  int64_t year = FloorDiv(dayNumber * 4000, 1460969);
  while (DaysBeforeYear(year + 1) <= dayNumber) {
    ++year;
  }
  while (DaysBeforeYear(year) > dayNumber) {
    --year;
  }
  const int64_t dayOfYear = dayNumber - DaysBeforeYear(year);  // 0-based
  int16_t month = 12;
  while (month > 1 && DaysBeforeMonth(static_cast<int32_t>(year), month) > dayOfYear) {
    --month;
  }
  const int64_t day = dayOfYear - DaysBeforeMonth(static_cast<int32_t>(year), month) + 1;
  return {static_cast<int32_t>(year), month, static_cast<int16_t>(day)};
}

}  // namespace calendar_unit
