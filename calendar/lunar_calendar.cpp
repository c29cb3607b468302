// SPDX-License-Identifier: MIT
#include "calendar/lunar_calendar.h"

#include <algorithm>
#include <array>

namespace moonsheet {
namespace {

// The 24 terms from 입춘 (315°) in steps of 15° of the sun's longitude.
constexpr std::array<std::string_view, kTermCount> kTermNames = {
    "입춘", "우수", "경칩", "춘분", "청명", "곡우", "입하", "소만", "망종", "하지", "소서", "대서",
    "입추", "처서", "백로", "추분", "한로", "상강", "입동", "소설", "대설", "동지", "소한", "대한"};
// Ties kWinterSolsticeTerm to the order of the names: 동지 must stay at index 21, or the build
// stops.
static_assert(kTermNames[kWinterSolsticeTerm] == "동지");

}  // namespace

std::string_view TermName(int16_t index) {
  // Indexes outside 0 to 23 give an empty view instead of a read past the array.
  return index >= 0 && index < kTermCount ? kTermNames[static_cast<std::size_t>(index)]
                                          : std::string_view();
}

// The binary search needs the months sorted by first day. The pointer returned points into the
// caller's list, so it lasts only until that vector changes or goes away.
const LunarMonthSpan* MonthHolding(const std::vector<LunarMonthSpan>& months, int64_t dayNumber) {
  // The last month that starts on or before the day.
  const auto after = std::upper_bound(
      months.begin(), months.end(), dayNumber,
      [](int64_t day, const LunarMonthSpan& month) { return day < month.FirstDayNumber(); });
  // Covers an empty list too, and keeps after - 1 within the list.
  if (after == months.begin()) {
    return nullptr;
  }
  const LunarMonthSpan& month = *(after - 1);
  // The day may lie past the month found: 29 days from day 100 hold 100 to 128, so 129 gives null.
  return dayNumber < month.FirstDayNumber() + month.length ? &month : nullptr;
}

std::optional<LunarDate> LunarDateOf(const std::vector<LunarMonthSpan>& months, int64_t dayNumber) {
  const LunarMonthSpan* month = MonthHolding(months, dayNumber);
  if (month == nullptr) {
    return std::nullopt;
  }
  // Days count from 1: in a month starting on day 100, day 128 is the 29th.
  return LunarDate{month->lunarYear, month->month, month->leap,
                   static_cast<int16_t>(dayNumber - month->FirstDayNumber() + 1)};
}

const LunarMonthSpan* FindMonth(const std::vector<LunarMonthSpan>& months, int32_t lunarYear,
                                int16_t month, bool leap) {
  const auto found = std::find_if(months.begin(), months.end(), [&](const LunarMonthSpan& m) {
    // A leap month shares its year and number with the month before it, so only the flag tells
    // them apart.
    return m.lunarYear == lunarYear && m.month == month && m.leap == leap;
  });
  return found == months.end() ? nullptr : &*found;
}

}  // namespace moonsheet
