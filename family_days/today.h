// SPDX-License-Identifier: MIT
// Today in the lunar calendar: the 간지 name of a lunar year and its 띠, the
// next day of each family day from a given day on, and the lines that show
// them (the command line's today and the web page print the same).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "calendar/date_conversion.h"
#include "calendar/lunar_calendar.h"
#include "family_days/family_events.h"
#include "ical/lunar_file.h"

namespace moonsheet {

// The sexagenary name of a lunar year, "병오년" for 2026 (the year 4 was
// 갑자년); the lunar year begins at 1.1. In English "Byeong-o year".
std::string GanjiYearName(int32_t lunarYear, Language language = Language::Korean);

// The animal of the lunar year's earthly branch, "말띠" for 2026; in English
// "the year of the Horse".
std::string ZodiacName(int32_t lunarYear, Language language = Language::Korean);

// The sexagenary name of a solar day (a DayNumber), "갑자일" for 1949-10-01;
// in English "Gap-ja day". The cycle of days runs unbroken across calendars.
std::string GanjiDayName(int64_t dayNumber, Language language = Language::Korean);

// How far ahead the next day of a family day is looked for: one year.
inline constexpr int64_t kUpcomingHorizonDays = 366;

struct UpcomingDay {
  int64_t day = 0;       // DayNumber
  int64_t daysLeft = 0;  // 0 today
  std::string title;
};

// The first day of each series (DayEvent::series, else the title) among the
// events (in date order) that are shown as upcoming, from today to
// kUpcomingHorizonDays - 1 days after, in date order, then by the order of
// the events.
std::vector<UpcomingDay> UpcomingDays(const std::vector<DayEvent>& events, int64_t today);

// "D-12", and "D-DAY" for today.
std::string DaysLeftText(int64_t daysLeft);

// What today shows, one line each: the day's solar and lunar date with the
// lunar year's 간지 name and 띠 ("2026-02-17\t음력 2026년 1월 1일\t병오년
// 말띠"; in English "2026-02-17\tlunar 2026-01-01\tByeong-o year, the year of
// the Horse"), then, when the options hold anniversaries or holidays, the next day
// of each within a year ("D-14\t2026-03-03\t정월대보름"). The converter,
// of the same calendar, gives the lunar date, or the refusal (in its
// language) returned when the calendar does not serve the day. Only the
// options' anniversaries and holidays count.
std::variant<std::vector<std::string>, std::string> TodayLines(
    const LunarCalendar& calendar, DateConverter& converter, const SolarDate& today,
    const FamilyDayOptions& family, Language language = Language::Korean);

}  // namespace moonsheet
