// SPDX-License-Identifier: MIT
// Today in the lunar calendar: the 간지 name of a lunar year and its 띠, the
// days of the week, the next day of each family day from a given day on with
// its round birthday, and the lines that show them (the command line's today
// and the web page print the same).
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

// The day of the week of a solar day (a DayNumber), short: "화" in Korean,
// "Tue" in English.
std::string_view WeekdayName(int64_t day, Language language = Language::Korean);

// The date with its day of the week: "2026-02-17 (화)", "2026-02-17 (Tue)".
std::string DateWithWeekday(const SolarDate& date, Language language = Language::Korean);

// The round birthday a family celebrates at an age in full years (만 N세, as
// a birthday's title counts it), or empty: 환갑 at 만 60, 칠순 at 69, 팔순 at
// 79 and 구순 at 89. They are counted the traditional way, in the years of
// life of the Korean count, where a newborn is in the first: 환갑 closes the
// 61st year, when the sexagenary name of the year of birth returns; 칠순,
// 팔순 and 구순 the 70th, 80th and 90th. Each is kept on the lunar birthday of
// that year. In English "hwangap, the 61st year" and so on.
std::string_view RoundBirthdayName(int32_t birthdayAge, Language language = Language::Korean);

// How far ahead the next day of a family day is looked for: one year.
inline constexpr int64_t kUpcomingHorizonDays = 366;

struct UpcomingDay {
  int64_t day = 0;       // DayNumber
  int64_t daysLeft = 0;  // 0 today
  std::string title;
  // The birthday of someone living: the age of its title (DayEvent::birthdayAge),
  // which names its round birthday; 0 for any other day.
  int32_t birthdayAge = 0;
};

// The first day of each series (DayEvent::series, else the title) among the
// events (in date order) that are shown as upcoming, from today to
// kUpcomingHorizonDays - 1 days after, in date order, then by the order of
// the events.
std::vector<UpcomingDay> UpcomingDays(const std::vector<DayEvent>& events, int64_t today);

// "D-12", and "D-DAY" for today.
std::string DaysLeftText(int64_t daysLeft);

// What today shows, for each front end to lay out: the day with its lunar
// date, and the next days of the family days within a year, each with its
// days left and any round birthday. The lunar year's names are
// GanjiYearName and ZodiacName of lunar.year, the days of the week those of
// WeekdayName.
struct TodayView {
  SolarDate today{};
  LunarDate lunar{};
  // Only the options' anniversaries and holidays count; none without them.
  std::vector<UpcomingDay> upcoming;
};

// The view of the day. The converter, of the same calendar, gives the lunar
// date, or the refusal (in its language) returned when the calendar does not
// serve the day.
std::variant<TodayView, std::string> TodayOf(const LunarCalendar& calendar,
                                             DateConverter& converter, const SolarDate& today,
                                             const FamilyDayOptions& family);

// The view as lines: the day's solar date with its day of the week, its
// lunar date and the lunar year's 간지 name and 띠 ("2026-02-17 (화)\t음력
// 2026년 1월 1일\t병오년 말띠"; in English "2026-02-17 (Tue)\tlunar
// 2026-01-01\tByeong-o year, the year of the Horse"), then one line for each
// next day ("D-14\t2026-03-03 (화)\t정월대보름"), with its round birthday
// after one more tab when it is one ("D-30\t2026-03-19 (목)\t어머니 생신 (만
// 60세)\t환갑").
std::vector<std::string> TodayLines(const TodayView& view, Language language = Language::Korean);

// What today prints: the lines of the view of the day, or the refusal.
std::variant<std::vector<std::string>, std::string> TodayLines(
    const LunarCalendar& calendar, DateConverter& converter, const SolarDate& today,
    const FamilyDayOptions& family, Language language = Language::Korean);

}  // namespace moonsheet
