#include "instant_search.h"

namespace calendar_unit {

Instant InstantFromOffset(const Instant& reference, int64_t offset) {
  // The documented field-by-field search ends on the calendar reading of
  // reference - offset; counting minutes from a day number reaches it at once.
  const int64_t referenceMinutes = DayNumber(reference.Date()) * kMinutesPerDay +
                                   int64_t{reference.hour} * kMinutesPerHour + reference.minute;
  const int64_t minutes = referenceMinutes - offset;
  const int64_t minuteOfDay = FloorMod(minutes, kMinutesPerDay);
  const CivilDate date = DateOfDayNumber(FloorDiv(minutes, kMinutesPerDay));
  return {date.year, date.month, date.day, static_cast<int16_t>(minuteOfDay / kMinutesPerHour),
          static_cast<int16_t>(minuteOfDay % kMinutesPerHour)};
}

void InstantFromOffset(int32_t referenceYear, int16_t referenceMonth, int16_t referenceDay,
                       int64_t offset, int16_t referenceHour, int16_t referenceMinute,
                       int32_t* year, int16_t* month, int16_t* day, int16_t* hour,
                       int16_t* minute) {
  const Instant result = InstantFromOffset(
      {referenceYear, referenceMonth, referenceDay, referenceHour, referenceMinute}, offset);
  *year = result.year;
  *month = result.month;
  *day = result.day;
  *hour = result.hour;
  *minute = result.minute;
}

}  // namespace calendar_unit
