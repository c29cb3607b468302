// SPDX-License-Identifier: MIT
#include "calendar_unit/instant_search.h"

namespace calendar_unit {

Instant InstantFromOffset(const Instant& reference, int64_t offset) {
  // The literal field-by-field search (reference/reference_calendar.cpp) ends
  // on the calendar reading of reference - offset; counting minutes from a day number reaches it at
  // once.
  const int64_t referenceMinutes = DayNumber(reference.Date()) * kMinutesPerDay +
                                   int64_t{reference.hour} * kMinutesPerHour + reference.minute;
  const int64_t minutes = referenceMinutes - offset;
  const int64_t minuteOfDay = FloorMod(minutes, kMinutesPerDay);
  const CivilDate date = DateOfDayNumber(FloorDiv(minutes, kMinutesPerDay));
  return {date.year, date.month, date.day, static_cast<int16_t>(minuteOfDay / kMinutesPerHour),
          static_cast<int16_t>(minuteOfDay % kMinutesPerHour)};
}

}  // namespace calendar_unit
