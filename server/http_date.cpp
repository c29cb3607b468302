// SPDX-License-Identifier: MIT
#include "server/http_date.h"

#include <array>
#include <ctime>

namespace moonsheet::server {

namespace {

// Writes Unix seconds as UTC text: UtcParts splits the time into calendar fields and strftime
// formats them. Fields and text live on the calling thread's stack, so threads can format at the
// same time.
std::tm UtcParts(int64_t unixSeconds) {
  const auto time = static_cast<std::time_t>(unixSeconds);
  std::tm parts{};
  gmtime_r(&time, &parts);
  return parts;
}

}  // namespace

// Each format written out where strftime takes it, so that it is checked.
std::string HttpDate(int64_t unixSeconds) {
  const std::tm parts = UtcParts(unixSeconds);
  std::array<char, 64> text{};
  // strftime returns the length without the closing null, 29 for a four-digit year, and that sets
  // the string's size.
  return {text.data(),
          std::strftime(text.data(), text.size(), "%a, %d %b %Y %H:%M:%S GMT", &parts)};
}

std::string IsoUtcTime(int64_t unixSeconds) {
  const std::tm parts = UtcParts(unixSeconds);
  std::array<char, 64> text{};
  return {text.data(), std::strftime(text.data(), text.size(), "%Y-%m-%dT%H:%M:%SZ", &parts)};
}

std::string IsoUtcDay(int64_t unixSeconds) {
  const std::tm parts = UtcParts(unixSeconds);
  std::array<char, 64> text{};
  return {text.data(), std::strftime(text.data(), text.size(), "%Y-%m-%d", &parts)};
}

}  // namespace moonsheet::server
