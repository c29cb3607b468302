// SPDX-License-Identifier: MIT
// convert: single dates from one calendar to the other.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "calendar/date_conversion.h"
#include "calendar/date_reading.h"
#include "cli/command_support.h"
#include "cli/commands.h"
#include "family_days/family_days.h"
#include "text/safe_text.h"

namespace moonsheet::cli {
namespace {

// A date converted: the line printed, and what it says of a day kept on
// another day, or nothing.
struct Converted {
  std::string line;
  std::string note;
};

// The lunar date of M.D (or 윤M.D) without a year: the one of --year, else
// the next one on or after today (this lunar year's, or of a later year when
// it has passed or the year lacks it). Day 30 of a month of 29 days that year
// is kept on day 29, as the family days are. The date kept and its solar
// date, or the refusal.
std::variant<std::pair<LunarDate, SolarDate>, std::string> DateWithoutYear(
    const CommandLine& line, const LunarCalendar& calendar, DateConverter& converter,
    const Anniversary& monthDay) {
  const auto inYear = [&](int32_t year) {
    return converter.DayKept(LunarDate{year, monthDay.month, monthDay.leap, monthDay.day});
  };
  if (line.lunarYear) {
    const LunarDate kept = inYear(*line.lunarYear);
    auto solar = converter.ToSolar(kept);
    if (auto* date = std::get_if<SolarDate>(&solar)) {
      return std::pair{kept, *date};
    }
    return std::get<std::string>(std::move(solar));
  }
  const std::optional<SolarDate> today = Today(line);
  if (!today) {
    return std::string(Say("today's date is not known", "오늘 날짜를 알 수 없습니다"));
  }
  auto lunarToday = converter.ToLunar(*today);
  const auto* todayLunar = std::get_if<LunarDate>(&lunarToday);
  if (todayLunar == nullptr) {
    return std::get<std::string>(std::move(lunarToday));
  }
  // This lunar year's date tells why when no later year has it either.
  std::optional<std::string> firstRefusal;
  for (int32_t year = todayLunar->year; year <= calendar.LastYear(); ++year) {
    const LunarDate kept = inYear(year);
    auto solar = converter.ToSolar(kept);
    if (auto* date = std::get_if<SolarDate>(&solar)) {
      if (DayNumber(*date) >= DayNumber(*today)) {
        return std::pair{kept, *date};
      }
    } else if (!firstRefusal) {
      firstRefusal = std::get<std::string>(std::move(solar));
    }
  }
  if (firstRefusal) {
    return *firstRefusal;
  }
  return std::string(Say("no such lunar date after today in the calendar's years: ",
                         "달력의 해 가운데 오늘 뒤에 이 음력 날짜가 없습니다: ")) +
         FormatLunarDate(inYear(todayLunar->year));
}

// One line of convert for a date as given (read already), or the refusal.
std::variant<Converted, std::string> ConvertOne(const CommandLine& line, const std::string& text,
                                                const std::optional<SolarDate>& today,
                                                const LunarCalendar& calendar,
                                                DateConverter& converter) {
  if (!line.lunarInput) {
    const SolarDate date = ReadSolarDate(text, today).value();
    auto result = converter.ToLunar(date);
    if (auto* lunar = std::get_if<LunarDate>(&result)) {
      return Converted{FormatSolarDate(date) + "\t" + FormatLunarDate(*lunar), {}};
    }
    return std::get<std::string>(std::move(result));
  }
  if (const auto date = ParseLunarDate(text)) {
    auto solar = converter.ToSolar(*date);
    if (auto* found = std::get_if<SolarDate>(&solar)) {
      return Converted{FormatLunarDate(*date) + "\t" + FormatSolarDate(*found), {}};
    }
    return std::get<std::string>(std::move(solar));
  }
  const Anniversary monthDay = ParseMonthDayText(text).value();
  auto converted = DateWithoutYear(line, calendar, converter, monthDay);
  if (auto* both = std::get_if<0>(&converted)) {
    const LunarDate& kept = both->first;
    const LunarDate asked{kept.year, monthDay.month, monthDay.leap, monthDay.day};
    return Converted{FormatLunarDate(kept) + "\t" + FormatSolarDate(both->second),
                     kept == asked ? std::string() : converter.DayMovedText(asked, kept)};
  }
  return std::get<1>(std::move(converted));
}

// True when convert can read the date at all; today is needed only for a
// word of today.
bool Readable(const CommandLine& line, const std::string& text,
              const std::optional<SolarDate>& today) {
  return line.lunarInput ? ParseLunarDate(text).has_value() || ParseMonthDayText(text).has_value()
                         : ReadSolarDate(text, today).has_value();
}

}  // namespace

// convert: every date in the order given, each converted one printed and each
// refused one reported on standard error; the exit status is 2 when any was
// refused. A day kept on another day (12.30 on 12.29) is printed as kept,
// with a note on standard error that says so.
int RunConvert(const CommandLine& line) {
  bool anyRefused = false;
  const auto refuse = [&anyRefused](const std::string& error) {
    ReportError(error);
    anyRefused = true;
  };
  // Today only when a date is today: the clock, or --today, which must then
  // be a date.
  std::optional<SolarDate> today;
  if (!line.lunarInput && std::any_of(line.dates.begin(), line.dates.end(),
                                      [](const std::string& text) { return NamesToday(text); })) {
    today = Today(line);
    if (!today) {
      return kExitUsage;
    }
  }
  // Which dates can be read at all: the calendar is opened only for those.
  std::vector<bool> readable;
  for (const std::string& text : line.dates) {
    readable.push_back(Readable(line, text, today));
  }
  std::unique_ptr<LunarCalendar> calendar;
  if (std::find(readable.begin(), readable.end(), true) != readable.end()) {
    int exitStatus = kExitUsage;
    calendar = OpenCalendar(line.choices.calendar, 1, exitStatus);
    if (!calendar) {
      return exitStatus;
    }
  }
  std::optional<DateConverter> converter;
  if (calendar) {
    converter.emplace(Converter(*calendar, line.choices.calendar));
  }
  for (std::size_t i = 0; i < line.dates.size(); ++i) {
    const std::string& text = line.dates[i];
    if (!readable[i]) {
      refuse(line.lunarInput
                 ? std::string(Say("not a lunar date (YYYY-MM-DD, YYYY-윤MM-DD, M.D or 윤M.D): ",
                                   "음력 날짜(YYYY-MM-DD, YYYY-윤MM-DD, M.D, 윤M.D)가 "
                                   "아닙니다: ")) +
                       SafeText(text)
                 : NotADateText(text, RunLanguage()));
      continue;
    }
    auto result = ConvertOne(line, text, today, *calendar, *converter);
    if (auto* converted = std::get_if<Converted>(&result)) {
      PrintLine(converted->line);
      if (!converted->note.empty()) {
        std::fprintf(stderr, "%s\n", converted->note.c_str());
      }
    } else {
      refuse(std::get<std::string>(result));
    }
  }
  return anyRefused ? kExitUsage : kExitWritten;
}

}  // namespace moonsheet::cli
