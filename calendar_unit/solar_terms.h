// SPDX-License-Identifier: MIT
// The solar-term model: the 24 terms of every model year at fixed minute
// offsets from its Start of Spring; every model year is 525949 minutes long.
#pragma once

#include <array>
#include <cstdint>

#include "calendar_unit/civil_calendar.h"

namespace calendar_unit {

// The Start of Spring that opens model year 0: 1996-02-04 22:08 civil time.
inline constexpr Instant TermEpoch = {1996, 2, 4, 22, 8};

// Minutes from the start of a model year to each term. Even indices are the
// sectional terms that open the solar months, odd indices the principal terms
// inside them; index 24 is the next model year's Start of Spring.
inline constexpr std::array<int32_t, 25> TermMinutes = {
    0,      21355,  42843,  64498,  86335,  108366, 130578, 152958, 175471,
    198077, 220728, 243370, 265955, 288432, 310767, 332928, 354903, 376685,
    398290, 419736, 441060, 462295, 483493, 504693, 525949};

// Minutes in a model (tropical) year: 365 days, 5 hours, 49 minutes.
inline constexpr int64_t kTermYearMinutes = 525949;
static_assert(TermMinutes.back() == kTermYearMinutes);

struct SolarTerm {
  int16_t index;
  Instant instant;
};

// The sectional term that opens the solar month holding the instant, the
// principal term of that month and the sectional term that opens the next.
struct SolarTermsAroundResult {
  SolarTerm first;
  SolarTerm middle;
  SolarTerm next;
};

SolarTermsAroundResult SolarTermsAround(const Instant& instant);

}  // namespace calendar_unit
