// SPDX-License-Identifier: MIT
// The years the dialog starts with: this year and the next one.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>

namespace moonsheet {

struct YearRange {
  int32_t first;
  int32_t last;
};

// The year of the local calendar (local time zone) at `now`; empty when the
// time cannot be converted to a calendar date whose year and the year after
// it are 32-bit years.
std::optional<int32_t> LocalYear(std::time_t now);

// The current year and the next, or -1 and 0 when the year is unknown.
YearRange DefaultYears(std::optional<int32_t> currentYear);

}  // namespace moonsheet
