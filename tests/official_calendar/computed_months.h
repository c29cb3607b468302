// SPDX-License-Identifier: MIT
// The engine's months of 1900–2051, computed once per test binary.
#pragma once

#include <vector>

#include "official_calendar/official_calendar.h"

namespace official_calendar::testing {

inline const std::vector<LunarMonth>& MonthsOfPublishedRange() {
  static const std::vector<LunarMonth> months = MonthsCovering(1900, 2051, 2);
  return months;
}

}  // namespace official_calendar::testing
