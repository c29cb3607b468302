// SPDX-License-Identifier: MIT
// The one check of a run's years against its calendar, and its texts: every
// front end refuses the same years with the same words, from the table of the
// years each calendar serves (calendar_tables/calendar_limits.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "calendar_tables/calendar_limits.h"
#include "generate/generate_calendar.h"
#include "text/language.h"

namespace moonsheet {

// Years refused: the generate command's outcome and the text it shows.
struct YearRangeProblem {
  GenerateOutcome outcome;  // FirstAfterLast, OutOfRange or OutsideCalendar
  std::string message;
};

// What is wrong with the years first to last on the calendar: the first after
// the last, or a year the calendar does not serve (see kCalendarLimits); empty
// when the calendar serves them all.
std::optional<YearRangeProblem> CheckYearRange(CalendarKind calendar, int32_t first, int32_t last,
                                               Language language,
                                               RangeWording wording = RangeWording::Generate);

// A short text made at compile time, for the checks below.
struct ShortText {
  std::array<char, 64> chars{};
  std::size_t size = 0;
  constexpr ShortText& Append(std::string_view text) {
    for (const char c : text) {
      chars.at(size++) = c;
    }
    return *this;
  }
  constexpr ShortText& AppendYear(int32_t year) {
    int64_t rest = year < 0 ? -int64_t{year} : int64_t{year};
    std::array<char, 12> reversed{};
    std::size_t count = 0;
    do {
      reversed.at(count++) = static_cast<char>('0' + rest % 10);
      rest /= 10;
    } while (rest != 0);
    if (year < 0) {
      Append("-");
    }
    while (count > 0) {
      chars.at(size++) = reversed.at(--count);
    }
    return *this;
  }
  constexpr std::string_view View() const { return {chars.data(), size}; }
};

// True when the text holds the part with no digit or sign just before it and
// no digit just after it: a number of the part is not part of a larger one.
constexpr bool HoldsAlone(std::string_view text, std::string_view part) {
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  for (std::size_t at = text.find(part); at != std::string_view::npos;
       at = text.find(part, at + 1)) {
    const std::size_t end = at + part.size();
    if ((at == 0 || !(isDigit(text[at - 1]) || text[at - 1] == '-')) &&
        (end == text.size() || !isDigit(text[end]))) {
      return true;
    }
  }
  return false;
}

// True when the text names the calendar's years as FIRST, between, LAST: a
// text that writes them checks with it, at compile time, that it says what
// kCalendarLimits says.
constexpr bool NamesYearsOf(std::string_view text, CalendarKind calendar,
                            std::string_view between) {
  const calendar_tables::CalendarLimits limits = calendar_tables::LimitsOf(calendar);
  return HoldsAlone(
      text,
      ShortText{}.AppendYear(limits.firstYear).Append(between).AppendYear(limits.lastYear).View());
}

// True when the text names the calendar's last year with after after it.
constexpr bool NamesLastYearOf(std::string_view text, CalendarKind calendar,
                               std::string_view after) {
  return HoldsAlone(
      text,
      ShortText{}.AppendYear(calendar_tables::LimitsOf(calendar).lastYear).Append(after).View());
}

}  // namespace moonsheet
