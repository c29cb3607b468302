// The instant that lies a number of minutes before a reference instant.
#pragma once

#include <cstdint>

#include "civil_calendar.h"

namespace calendar_unit {

// The instant T with MinutesBetween(reference, T) == offset, in normal form;
// a negative offset gives an instant after the reference. The reference may
// hold fields outside their ranges; they are counted as DayOfYear counts them.
Instant InstantFromOffset(const Instant& reference, int64_t offset);

// The same with the fields in the documented order: reference date, offset,
// reference hour and minute, then the five fields of the result.
void InstantFromOffset(int32_t referenceYear, int16_t referenceMonth, int16_t referenceDay,
                       int64_t offset, int16_t referenceHour, int16_t referenceMinute,
                       int32_t* year, int16_t* month, int16_t* day, int16_t* hour, int16_t* minute);

}  // namespace calendar_unit
