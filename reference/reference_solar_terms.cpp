// SPDX-License-Identifier: MIT
// The solar terms around an instant, transcribed step by step.
#include <cstddef>

#include "reference/reference.h"

namespace reference {
namespace {

constexpr int16_t kSolarMonths = 12;

Instant TermInstant(int64_t offset) {
  const auto& epoch = calendar_unit::TermEpoch;
  Instant instant{};
  InstantFromOffset(epoch.year, epoch.month, epoch.day, offset, epoch.hour, epoch.minute,
                    &instant.year, &instant.month, &instant.day, &instant.hour, &instant.minute);
  return instant;
}

int32_t TermMinutesAt(int32_t index) {
  return calendar_unit::TermMinutes[static_cast<std::size_t>(index)];
}

}  // namespace

calendar_unit::SolarTermsAroundResult SolarTermsAround(int32_t year, int16_t month, int16_t day,
                                                       int16_t hour, int16_t minute) {
  const auto& epoch = calendar_unit::TermEpoch;
  const int64_t modelYear = calendar_unit::kTermYearMinutes;

  // Positive when the instant lies before the epoch.
  const int64_t d = MinutesBetween(epoch.year, epoch.month, epoch.day, epoch.hour, epoch.minute,
                                   year, month, day, hour, minute);
  // The floored remainder of -d from the truncated remainder of d.
  int64_t p = modelYear - d % modelYear;
  if (p < 0) {
    p = p + modelYear;
  }
  if (p >= modelYear) {
    p = p - modelYear;
  }

  int16_t i = 0;
  while (i < kSolarMonths && !(TermMinutesAt(2 * i) <= p && p < TermMinutesAt(2 * i + 2))) {
    ++i;
  }

  const auto term = [&](int32_t j) {
    const auto offset = d + int64_t{static_cast<int32_t>(p - TermMinutesAt(j))};
    return calendar_unit::SolarTerm{static_cast<int16_t>(j), TermInstant(offset)};
  };
  const calendar_unit::SolarTerm first = term(2 * i);
  const calendar_unit::SolarTerm middle = term(2 * i + 1);
  const calendar_unit::SolarTerm next = term(2 * i + 2);
  return {first, middle, next};
}

}  // namespace reference
