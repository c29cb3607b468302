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

// How a refusal of years the official calendar does not serve is worded.
enum class RangeWording : uint8_t {
  Generate,     // the generate command's text (the dialog's, the page's, the server's)
  CommandLine,  // one line that names the model's option (--calendar=model)
};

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

// The decimal text of a year as the texts write it, at compile time.
struct YearDigits {
  std::array<char, 12> chars{};
  std::size_t size = 0;
  constexpr std::string_view View() const { return {chars.data(), size}; }
};

constexpr YearDigits DecimalYear(int32_t year) {
  YearDigits digits;
  int64_t rest = year < 0 ? -int64_t{year} : int64_t{year};
  std::array<char, 12> reversed{};
  std::size_t count = 0;
  do {
    reversed[count++] = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (rest != 0);
  if (year < 0) {
    digits.chars[digits.size++] = '-';
  }
  while (count > 0) {
    digits.chars[digits.size++] = reversed[--count];
  }
  return digits;
}

// True when the text names the calendar's years as "FIRST", between, "LAST"
// (no other digit or sign around them): a text that writes the years checks
// with it, at compile time, that it says what kCalendarLimits says.
constexpr bool NamesYearsOf(std::string_view text, CalendarKind calendar,
                            std::string_view between) {
  const calendar_tables::CalendarLimits limits = calendar_tables::LimitsOf(calendar);
  const YearDigits first = DecimalYear(limits.firstYear);
  const YearDigits last = DecimalYear(limits.lastYear);
  const auto isNumberCharacter = [](char c) { return (c >= '0' && c <= '9') || c == '-'; };
  for (std::size_t at = text.find(first.View()); at != std::string_view::npos;
       at = text.find(first.View(), at + 1)) {
    std::string_view rest = text.substr(at + first.size);
    if ((at == 0 || !isNumberCharacter(text[at - 1])) && rest.starts_with(between) &&
        rest.substr(between.size()).starts_with(last.View())) {
      rest = rest.substr(between.size() + last.size);
      if (rest.empty() || !(rest.front() >= '0' && rest.front() <= '9')) {
        return true;
      }
    }
  }
  return false;
}

}  // namespace moonsheet
