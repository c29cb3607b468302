// SPDX-License-Identifier: MIT
// The official calendar behind the LunarCalendar interface, read from the
// table of its engine's results (calendar_tables/), in every build.
#pragma once

#include <memory>

#include "calendar/lunar_calendar.h"

namespace moonsheet {

// The official calendar. Its months are looked up, so it needs no threads;
// the argument stays for callers that pass one to either calendar.
std::unique_ptr<LunarCalendar> MakeOfficialCalendar(unsigned threads);

}  // namespace moonsheet
