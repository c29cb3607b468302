// SPDX-License-Identifier: MIT
#include "app/default_years.h"

#include <limits>

namespace moonsheet {
namespace {

// struct tm counts years from 1900.
constexpr int64_t kTmYearOrigin = 1900;
// The years shown when the date cannot be read.
constexpr YearRange kUnknownYears{-1, 0};

// The thread-safe local-time conversion of each platform; false on failure.
bool ToLocalTime(std::time_t now, std::tm& local) {
#ifdef _WIN32
  return localtime_s(&local, &now) == 0;
#else
  return localtime_r(&now, &local) != nullptr;
#endif
}

}  // namespace

std::optional<int32_t> LocalYear(std::time_t now) {
  std::tm local{};
  if (!ToLocalTime(now, local)) {
    return std::nullopt;
  }
  const int64_t year = kTmYearOrigin + local.tm_year;
  if (year < std::numeric_limits<int32_t>::min() || year >= std::numeric_limits<int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<int32_t>(year);
}

YearRange DefaultYears(std::optional<int32_t> currentYear) {
  if (!currentYear) {
    return kUnknownYears;
  }
  return {*currentYear, *currentYear + 1};
}

}  // namespace moonsheet
