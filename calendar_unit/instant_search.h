// SPDX-License-Identifier: MIT
// The instant that lies a number of minutes before a reference instant.
#pragma once

#include <cstdint>

#include "calendar_unit/civil_calendar.h"

namespace calendar_unit {

// The instant T with MinutesBetween(reference, T) == offset, in normal form;
// a negative offset gives an instant after the reference. The reference may
// hold fields outside their ranges; they are counted as DayOfYear counts them.
Instant InstantFromOffset(const Instant& reference, int64_t offset);

}  // namespace calendar_unit
