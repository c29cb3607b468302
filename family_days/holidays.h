// SPDX-License-Identifier: MIT
// The holidays that follow the lunar calendar (설날, 정월대보름, 부처님오신날,
// 단오, 칠석, 추석 and the days of 연휴 around 설날 and 추석), 동지, and the
// solar terms, as the calendar file's events.
#pragma once

#include <cstdint>
#include <vector>

#include "calendar/lunar_calendar.h"
#include "ical/lunar_file.h"

namespace moonsheet {

// The lunar holidays of a lunar year that the months hold: first 설날 연휴 on
// the last day of the 12th month before 1.1, then the holidays in the order
// of the year. The days of 연휴 are not shown among the next days (upcoming
// false); the holidays themselves are.
std::vector<DayEvent> LunarHolidaysOfYear(const std::vector<LunarMonthSpan>& months,
                                          int32_t lunarYear);

// 동지 as a holiday, on its solar day (a DayNumber).
DayEvent WinterSolsticeHoliday(int64_t day);

// A solar term's event, on its solar day.
DayEvent SolarTermEvent(int64_t day, int16_t termIndex);

}  // namespace moonsheet
