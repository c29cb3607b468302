// SPDX-License-Identifier: MIT
// The official calendar behind the LunarCalendar interface. It exists only
// where the official_calendar component is built (not in the Windows build,
// whose toolchain lacks libnova).
#pragma once

#include <memory>

#include "lunar_calendar.h"

namespace moonsheet {

// True when this build carries the official calendar.
bool OfficialCalendarAvailable();

// The official calendar, or null when this build does not carry it.
// threads: as for ConvertYears (0: one per core).
std::unique_ptr<LunarCalendar> MakeOfficialCalendar(unsigned threads);

}  // namespace moonsheet
