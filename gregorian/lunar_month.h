// SPDX-License-Identifier: MIT
// The lengths of a lunar month, in one place for every calendar and reader:
// a month runs from one new moon's day to the next, 29 or 30 days.
#pragma once

#include <cstdint>

namespace gregorian {

inline constexpr int16_t kShortLunarMonthDays = 29;  // a short month; its day 30 does not exist
inline constexpr int16_t kLongLunarMonthDays = 30;   // a long month, the longest there is

}  // namespace gregorian
