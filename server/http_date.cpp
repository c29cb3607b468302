// SPDX-License-Identifier: MIT
#include "server/http_date.h"

#include <array>
#include <ctime>

namespace moonsheet::server {

std::string HttpDate(int64_t unixSeconds) {
  const auto time = static_cast<std::time_t>(unixSeconds);
  std::tm parts{};
  gmtime_r(&time, &parts);
  std::array<char, 64> text{};
  const std::size_t length =
      std::strftime(text.data(), text.size(), "%a, %d %b %Y %H:%M:%S GMT", &parts);
  return std::string(text.data(), length);
}

}  // namespace moonsheet::server
