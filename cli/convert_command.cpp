// SPDX-License-Identifier: MIT
// convert: single dates from one calendar to the other.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "calendar/date_conversion.h"
#include "cli/command_support.h"
#include "cli/commands.h"
#include "family_days/family_days.h"
#include "text/safe_text.h"

namespace moonsheet::cli {
namespace {

// The lunar date of M.D (or 윤M.D) without a year: the one of --year, else
// the next one on or after today (this lunar year's, or of a later year when
// it has passed or the year lacks it). Its solar date, or the refusal.
std::variant<std::pair<LunarDate, SolarDate>, std::string> DateWithoutYear(
    const CommandLine& line, const LunarCalendar& calendar, DateConverter& converter,
    const Anniversary& monthDay) {
  const auto inYear = [&](int32_t year) {
    return LunarDate{year, monthDay.month, monthDay.leap, monthDay.day};
  };
  if (line.lunarYear) {
    auto solar = converter.ToSolar(inYear(*line.lunarYear));
    if (auto* date = std::get_if<SolarDate>(&solar)) {
      return std::pair{inYear(*line.lunarYear), *date};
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
    auto solar = converter.ToSolar(inYear(year));
    if (auto* date = std::get_if<SolarDate>(&solar)) {
      if (DayNumber(*date) >= DayNumber(*today)) {
        return std::pair{inYear(year), *date};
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

// One line of convert for a date as given, or the refusal.
std::variant<std::string, std::string> ConvertOne(const CommandLine& line, const std::string& text,
                                                  const LunarCalendar& calendar,
                                                  DateConverter& converter) {
  if (!line.lunarInput) {
    const auto date = ParseSolarDate(text);
    auto result = converter.ToLunar(*date);
    if (auto* lunar = std::get_if<LunarDate>(&result)) {
      return std::variant<std::string, std::string>(
          std::in_place_index<0>, FormatSolarDate(*date) + "\t" + FormatLunarDate(*lunar));
    }
    return std::variant<std::string, std::string>(std::in_place_index<1>,
                                                  std::get<std::string>(std::move(result)));
  }
  std::variant<std::pair<LunarDate, SolarDate>, std::string> converted;
  if (const auto date = ParseLunarDate(text)) {
    auto solar = converter.ToSolar(*date);
    if (auto* found = std::get_if<SolarDate>(&solar)) {
      converted = std::pair{*date, *found};
    } else {
      converted = std::get<std::string>(std::move(solar));
    }
  } else {
    converted = DateWithoutYear(line, calendar, converter, *ParseMonthDayText(text));
  }
  if (auto* both = std::get_if<0>(&converted)) {
    return std::variant<std::string, std::string>(
        std::in_place_index<0>,
        FormatLunarDate(both->first) + "\t" + FormatSolarDate(both->second));
  }
  return std::variant<std::string, std::string>(std::in_place_index<1>,
                                                std::get<1>(std::move(converted)));
}

}  // namespace

// convert: every date in the order given, each converted one printed and each
// refused one reported on standard error; the exit status is 2 when any was
// refused.
int RunConvert(const CommandLine& line) {
  bool anyRefused = false;
  const auto refuse = [&anyRefused](const std::string& error) {
    ReportError(error);
    anyRefused = true;
  };
  // Which dates can be read at all: the calendar is opened only for those.
  std::vector<bool> readable;
  for (const std::string& text : line.dates) {
    readable.push_back(line.lunarInput
                           ? ParseLunarDate(text).has_value() || ParseMonthDayText(text).has_value()
                           : ParseSolarDate(text).has_value());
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
      refuse(
          (line.lunarInput
               ? std::string(Say("not a lunar date (YYYY-MM-DD, YYYY-윤MM-DD, M.D or 윤M.D): ",
                                 "음력 날짜(YYYY-MM-DD, YYYY-윤MM-DD, M.D, 윤M.D)가 "
                                 "아닙니다: "))
               : std::string(Say("not a date (YYYY-MM-DD): ", "날짜(YYYY-MM-DD)가 아닙니다: "))) +
          SafeText(text));
      continue;
    }
    auto result = ConvertOne(line, text, *calendar, *converter);
    if (result.index() == 0) {
      PrintLine(std::get<0>(result));
    } else {
      refuse(std::get<1>(result));
    }
  }
  return anyRefused ? kExitUsage : kExitWritten;
}

}  // namespace moonsheet::cli
