// SPDX-License-Identifier: MIT
// Helpers shared by the equality tests: walking the calendar day by day and
// printing dates and instants in failure messages.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "reference/reference.h"

namespace reference_test {

using calendar_unit::CivilDate;
using calendar_unit::Instant;

// The day after a date with normal fields.
inline CivilDate NextDay(const CivilDate& date) {
  if (date.day < reference::MonthLength(date.year, date.month)) {
    return {date.year, date.month, static_cast<int16_t>(date.day + 1)};
  }
  if (date.month < 12) {
    return {date.year, static_cast<int16_t>(date.month + 1), 1};
  }
  return {date.year + 1, 1, 1};
}

// Every stride-th date from first up to and including last.
inline std::vector<CivilDate> EveryNthDay(CivilDate first, const CivilDate& last, int stride) {
  std::vector<CivilDate> dates;
  CivilDate date = first;
  int sinceLast = 0;
  while (true) {
    if (sinceLast == 0) {
      dates.push_back(date);
    }
    if (date == last) {
      break;
    }
    date = NextDay(date);
    sinceLast = (sinceLast + 1) % stride;
  }
  return dates;
}

inline std::string Format(const CivilDate& date) {
  return std::to_string(date.year) + "-" + std::to_string(date.month) + "-" +
         std::to_string(date.day);
}

inline std::string Format(const Instant& instant) {
  return Format(instant.Date()) + " " + std::to_string(instant.hour) + ":" +
         std::to_string(instant.minute);
}

}  // namespace reference_test

namespace calendar_unit {
// Readable values in GoogleTest messages.
inline void PrintTo(const CivilDate& date, std::ostream* out) {
  *out << reference_test::Format(date);
}
inline void PrintTo(const Instant& instant, std::ostream* out) {
  *out << reference_test::Format(instant);
}
}  // namespace calendar_unit

namespace reference_test {

// The sanitizer build runs the literal algorithm many times slower than the
// release build; there the spreads below are thinned by this factor (every
// n-th date or case of the same ranges).
#ifdef MOONSHEET_REFERENCE_THINNING
inline constexpr int kThinning = MOONSHEET_REFERENCE_THINNING;
#else
inline constexpr int kThinning = 1;
#endif

}  // namespace reference_test
