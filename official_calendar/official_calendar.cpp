// SPDX-License-Identifier: MIT
// The calendar rules on the astronomy of astronomy.cpp. See
// docs/official-calendar.md for the time scales, the sources of the positions
// and of ΔT, and how far the dates after the published range can be trusted.
#include "official_calendar/official_calendar.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>

#include "official_calendar/astronomy.h"
#include "official_calendar/calendar_days.h"
#include "official_calendar/civil_days.h"

namespace official_calendar {
namespace {

constexpr double kWinterSolstice = 270.0;  // the principal term of month 11
constexpr int16_t kSolsticeMonth = 11;
constexpr int kMonthsInLeapSui = 13;

// The principal terms from the winter solstice of year − 1 to that of year,
// as (longitude, Gregorian year); every one after the first falls in `year`.
constexpr std::array<double, 11> kPrincipalTermsWithinYear = {
    300.0, 330.0, 0.0, 30.0, 60.0, 90.0, 120.0, 150.0, 180.0, 210.0, 240.0};

void RequireServedYear(int32_t year) {
  if (year < kFirstSolarYear || year > kLastSolarYear) {
    throw std::out_of_range("the official calendar serves the solar years " +
                            std::to_string(kFirstSolarYear) + " to " +
                            std::to_string(kLastSolarYear) + ", not " + std::to_string(year));
  }
}

// The months from the one holding the winter solstice of year − 1 up to,
// not including, the one holding the winter solstice of year.
std::vector<LunarMonth> MonthsBetweenSolstices(int32_t year) {
  const double firstSolsticeInstant = astronomy::SolarTermInstant(kWinterSolstice, year - 1);
  const int64_t firstSolstice = CivilDayOfTt(firstSolsticeInstant).dayNumber;
  const int64_t nextSolstice = SolarTermDay(kWinterSolstice, year);

  std::map<int64_t, int64_t> newMoonDays;
  auto dayOf = [&newMoonDays](int64_t lunation) {
    const auto found = newMoonDays.find(lunation);
    if (found != newMoonDays.end()) return found->second;
    return newMoonDays[lunation] = NewMoonDay(lunation);
  };
  int64_t lunation = astronomy::NearestLunation(firstSolsticeInstant);
  while (dayOf(lunation) > firstSolstice) --lunation;
  while (dayOf(lunation + 1) <= firstSolstice) ++lunation;

  // starts[i] is the first day of the i-th month; the last start is that of
  // the next 11th month.
  std::vector<int64_t> starts = {dayOf(lunation)};
  while (dayOf(lunation + 1) <= nextSolstice) starts.push_back(dayOf(++lunation));
  const size_t monthCount = starts.size() - 1;

  std::vector<int64_t> principalTerms = {firstSolstice};
  for (const double longitude : kPrincipalTermsWithinYear) {
    principalTerms.push_back(SolarTermDay(longitude, year));
  }
  auto holdsPrincipalTerm = [&](size_t month) {
    return std::any_of(principalTerms.begin(), principalTerms.end(), [&](int64_t day) {
      return day >= starts[month] && day < starts[month + 1];
    });
  };
  size_t leapMonth = monthCount;  // none
  if (monthCount == kMonthsInLeapSui) {
    for (size_t month = 1; month < monthCount; ++month) {
      if (!holdsPrincipalTerm(month)) {
        leapMonth = month;
        break;
      }
    }
  }

  std::vector<LunarMonth> months;
  int16_t number = kSolsticeMonth;
  int32_t lunarYear = year - 1;
  for (size_t month = 0; month < monthCount; ++month) {
    const bool leap = month == leapMonth;
    if (month > 0 && !leap) {
      number = static_cast<int16_t>(number % 12 + 1);
      if (number == 1) lunarYear = year;
    }
    months.push_back(LunarMonth{lunarYear, number, leap, CivilFromDayNumber(starts[month]),
                                static_cast<int16_t>(starts[month + 1] - starts[month])});
  }
  return months;
}

}  // namespace

std::vector<LunarMonth> MonthsCovering(int32_t firstYear, int32_t lastYear, unsigned threads) {
  RequireServedYear(firstYear);
  RequireServedYear(lastYear);
  if (firstYear > lastYear) return {};

  // The months between the solstices of year − 1 and year run from late
  // November or December of year − 1 to late November or December of year.
  const int32_t firstSpan = firstYear;
  const int32_t lastSpan = lastYear + 1;
  const auto spanCount = static_cast<size_t>(lastSpan - firstSpan + 1);
  std::vector<std::vector<LunarMonth>> spans(spanCount);

  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  const size_t workerCount = std::min<size_t>(threads, spanCount);
  auto work = [&](size_t worker) {
    for (size_t span = worker; span < spanCount; span += workerCount) {
      spans[span] = MonthsBetweenSolstices(firstSpan + static_cast<int32_t>(span));
    }
  };
  std::vector<std::thread> workers;
  for (size_t worker = 1; worker < workerCount; ++worker) workers.emplace_back(work, worker);
  work(0);
  for (std::thread& worker : workers) worker.join();

  const int64_t firstDay = DayNumberFromCivil(CivilDay{firstYear, 1, 1});
  const int64_t lastDay = DayNumberFromCivil(CivilDay{lastYear, 12, 31});
  std::vector<LunarMonth> covering;
  for (const std::vector<LunarMonth>& span : spans) {
    for (const LunarMonth& month : span) {
      const int64_t start = DayNumberFromCivil(month.firstDay);
      if (start <= lastDay && start + month.length - 1 >= firstDay) covering.push_back(month);
    }
  }
  return covering;
}

std::vector<TermDay> TermsOfYear(int32_t year) {
  RequireServedYear(year);
  // From Lesser Cold (소한, 285°) early in January to the winter solstice
  // (동지, 270°) late in December: the 24 terms of a Gregorian year.
  constexpr double kFirstTermOfYear = 285.0;
  constexpr double kFirstTermIndexLongitude = 315.0;  // index 0, 입춘
  std::vector<TermDay> terms;
  for (int16_t step = 0; step < 24; ++step) {
    const double longitude = std::fmod(kFirstTermOfYear + 15.0 * step, 360.0);
    const auto index = static_cast<int16_t>(
        static_cast<int>(std::fmod(longitude - kFirstTermIndexLongitude + 360.0, 360.0)) / 15);
    terms.push_back(TermDay{index, CivilFromDayNumber(SolarTermDay(longitude, year))});
  }
  return terms;
}

}  // namespace official_calendar
