// SPDX-License-Identifier: MIT
#include "family_days/day_markers.h"

#include "family_days/events_file.h"
#include "ical/event_uids.h"

namespace moonsheet {
namespace {

// Turns lunar days into all-day marker events, each with a month-and-day title and a UID made from
// its solar day number. DayMarkersOfDays takes days that are already chosen, while
// DayMarkersOfMonths walks whole months and chooses them through IsMarkedDay. That test reads one
// bit per lunar day, so day 15 is marked when bit 15 of choice.days is set; lastDay also marks the
// day equal to the month's length. A day that meets both conditions still gives one marker.
bool IsMarkedDay(int16_t day, int16_t monthLength, const DayMarkerChoice& choice) {
  return ((choice.days >> static_cast<uint32_t>(day)) & 1U) != 0 ||
         (choice.lastDay && day == monthLength);
}

}  // namespace

std::string DayMarkerTitle(int16_t month, int16_t day, bool leap, bool markLeap) {
  return FormatMonthDay(month, day, leap && markLeap);
}

std::vector<DayEvent> DayMarkersOfDays(const std::vector<MarkedDay>& markedDays, bool markLeap) {
  std::vector<DayEvent> markers;
  markers.reserve(markedDays.size());
  for (const MarkedDay& marked : markedDays) {
    markers.push_back({marked.day,
                       DayMarkerTitle(marked.month, marked.dayOfMonth, marked.leap, markLeap),
                       DayMarkerUid(marked.day)});
  }
  return markers;
}

std::vector<DayEvent> DayMarkersOfMonths(const std::vector<LunarMonthSpan>& months,
                                         int32_t firstYear, int32_t lastYear, bool markLeap,
                                         const DayMarkerChoice& choice) {
  const int64_t rangeFirst = DaysFromCivil(firstYear, 1, 1);
  // The end is January 1 after lastYear and is itself excluded. The year is widened before 1 is
  // added, so the largest int32_t does not overflow.
  const int64_t rangeEnd = DaysFromCivil(int64_t{lastYear} + 1, 1, 1);
  std::vector<DayEvent> markers;
  for (const LunarMonthSpan& month : months) {
    const int64_t first = month.FirstDayNumber();
    for (int16_t day = 1; day <= month.length; ++day) {
      const int64_t solarDay = first + day - 1;
      // A lunar month can cross the edge of the range, so each day is tested: if first is
      // rangeFirst - 10, day 10 is dropped and day 11 is the first that can be kept.
      if (IsMarkedDay(day, month.length, choice) && solarDay >= rangeFirst && solarDay < rangeEnd) {
        markers.push_back({solarDay, DayMarkerTitle(month.month, day, month.leap, markLeap),
                           DayMarkerUid(solarDay)});
      }
    }
  }
  return markers;
}

}  // namespace moonsheet
