// SPDX-License-Identifier: MIT
#include "calendar_unit/solar_terms.h"

#include <cstddef>

#include "calendar_unit/instant_search.h"

namespace calendar_unit {

SolarTermsAroundResult SolarTermsAround(const Instant& instant) {
  // d > 0 when the instant lies before TermEpoch.
  const int64_t d = MinutesBetween(TermEpoch, instant);
  // The position of the instant in its model year, 0 to 525948: the floored
  // remainder of -d, built from the truncating remainder of d.
  int64_t position = kTermYearMinutes - d % kTermYearMinutes;
  if (position < 0) {
    position += kTermYearMinutes;
  } else if (position >= kTermYearMinutes) {
    position -= kTermYearMinutes;
  }
  int16_t month = 0;  // the solar month position i, 0 to 11
  while (month < 11 && TermMinutes[static_cast<std::size_t>(2 * month + 2)] <= position) {
    ++month;
  }
  auto term = [&](int16_t index) {
    const int64_t offset =
        d + static_cast<int32_t>(position - TermMinutes[static_cast<std::size_t>(index)]);
    return SolarTerm{index, InstantFromOffset(TermEpoch, offset)};
  };
  const auto first = static_cast<int16_t>(2 * month);
  return {term(first), term(static_cast<int16_t>(first + 1)),
          term(static_cast<int16_t>(first + 2))};
}

}  // namespace calendar_unit
