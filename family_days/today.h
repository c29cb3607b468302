// SPDX-License-Identifier: MIT
// Today in the lunar calendar: the 간지 name of a lunar year and its 띠, and
// the next day of each family day from a given day on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lunar_file.h"

namespace moonsheet {

// The sexagenary name of a lunar year, "병오년" for 2026 (the year 4 was
// 갑자년); the lunar year begins at 1.1.
std::string GanjiYearName(int32_t lunarYear);

// The animal of the lunar year's earthly branch, "말띠" for 2026.
std::string ZodiacName(int32_t lunarYear);

// How far ahead the next day of a family day is looked for: one year.
inline constexpr int64_t kUpcomingHorizonDays = 366;

struct UpcomingDay {
  int64_t day = 0;       // DayNumber
  int64_t daysLeft = 0;  // 0 today
  std::string title;
};

// The first day of each title among the events (in date order) from today
// to kUpcomingHorizonDays - 1 days after, in date order, then by title order
// of the events.
std::vector<UpcomingDay> UpcomingDays(const std::vector<DayEvent>& events, int64_t today);

// "D-12", and "D-DAY" for today.
std::string DaysLeftText(int64_t daysLeft);

}  // namespace moonsheet
