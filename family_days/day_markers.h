// SPDX-License-Identifier: MIT
// The day markers of the calendar file: an all-day event titled M.D on the
// marked lunar days of every month.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "calendar/lunar_calendar.h"
#include "family_days/option_lists.h"
#include "ical/lunar_file.h"

namespace moonsheet {

// A day marker's title: M.D, or 윤M.D for a leap month's day when marked.
std::string DayMarkerTitle(int16_t month, int16_t day, bool leap, bool markLeap);

// The day markers of the marked days, in their order.
std::vector<DayEvent> DayMarkersOfDays(const std::vector<MarkedDay>& markedDays, bool markLeap);

// The day markers of the months (lunar days 1, 5, 10, 15, 20, 25 and each
// month's last day) whose days lie in the solar years, in date order.
std::vector<DayEvent> DayMarkersOfMonths(const std::vector<LunarMonthSpan>& months,
                                         int32_t firstYear, int32_t lastYear, bool markLeap,
                                         const DayMarkerChoice& choice = {});

}  // namespace moonsheet
