// SPDX-License-Identifier: MIT
#include "family_days/holidays.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "ical/event_uids.h"

namespace moonsheet {
namespace {

// A lunar holiday on a month and day of the ordinary month. 설날 (1.1) and
// 추석 (8.15) are the days themselves; the days before and after them are
// their 연휴, titled so and left out of the list of the next days. The day
// before 1.1 (the last day of the 12th month, leap or not) is handled apart.
struct LunarHoliday {
  std::string_view title;
  std::string_view key;  // in the UID
  int16_t month;
  int16_t day;
  bool aroundHoliday = false;  // a day of 연휴, not the holiday itself
};
constexpr std::array<LunarHoliday, 9> kLunarHolidays = {{
    {"설날", "seollal", 1, 1},
    {"설날 연휴", "seollal", 1, 2, true},
    {"정월대보름", "daeboreum", 1, 15},
    {"부처님오신날", "buddha", 4, 8},
    {"단오", "dano", 5, 5},
    {"칠석", "chilseok", 7, 7},
    {"추석 연휴", "chuseok", 8, 14, true},
    {"추석", "chuseok", 8, 15},
    {"추석 연휴", "chuseok", 8, 16, true},
}};
constexpr std::string_view kSeollalEveTitle = "설날 연휴";
constexpr std::string_view kSeollalKey = "seollal";
constexpr std::string_view kDongjiTitle = "동지";
constexpr std::string_view kDongjiKey = "dongji";
// The kinds of the holidays' and the terms' UIDs.
constexpr std::string_view kHolidayKind = "holiday";
constexpr std::string_view kTermKind = "term";

// A day of 연휴 around a holiday.
DayEvent AroundHoliday(int64_t day, std::string_view title, std::string_view key) {
  DayEvent event{day, std::string(title), EventUid(day, kHolidayKind, key)};
  event.upcoming = false;
  return event;
}

}  // namespace

std::vector<DayEvent> LunarHolidaysOfYear(const std::vector<LunarMonthSpan>& months,
                                          int32_t lunarYear) {
  std::vector<DayEvent> holidays;
  if (const LunarMonthSpan* newYear = FindMonth(months, lunarYear, 1, false)) {
    // 설날 연휴 begins on the last day of the 12th month, the day before 1.1.
    holidays.push_back(AroundHoliday(newYear->FirstDayNumber() - 1, kSeollalEveTitle, kSeollalKey));
  }
  for (const LunarHoliday& holiday : kLunarHolidays) {
    const LunarMonthSpan* month = FindMonth(months, lunarYear, holiday.month, false);
    if (month == nullptr) {
      continue;
    }
    const int64_t day = month->FirstDayNumber() + std::min(holiday.day, month->length) - 1;
    if (holiday.aroundHoliday) {
      holidays.push_back(AroundHoliday(day, holiday.title, holiday.key));
    } else {
      holidays.push_back(
          {day, std::string(holiday.title), EventUid(day, kHolidayKind, holiday.key)});
    }
  }
  return holidays;
}

DayEvent WinterSolsticeHoliday(int64_t day) {
  return {day, std::string(kDongjiTitle), EventUid(day, kHolidayKind, kDongjiKey)};
}

DayEvent SolarTermEvent(int64_t day, int16_t termIndex) {
  return {day, std::string(TermName(termIndex)),
          EventUid(day, kTermKind, std::to_string(termIndex))};
}

}  // namespace moonsheet
