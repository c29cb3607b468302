// SPDX-License-Identifier: MIT
// The server's counters in Prometheus' text format: requests by route and
// status, time spent making feeds, and the store's database errors.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

namespace moonsheet::server {

class Metrics {
 public:
  void CountRequest(std::string_view route, int status);
  void CountGeneration(double seconds);
  // Every counter, in the exposition format, with the errors the store met
  // (which the store counts itself).
  std::string Text(uint64_t databaseErrors);

 private:
  std::mutex mutex_;
  std::map<std::pair<std::string, int>, uint64_t> requests_;
  uint64_t generations_ = 0;
  double generationSeconds_ = 0;
};

}  // namespace moonsheet::server
