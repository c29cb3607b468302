// SPDX-License-Identifier: MIT
// The server's counters in Prometheus' text format: requests by route and
// status, time spent making feeds, and database errors.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace moonsheet::server {

class Metrics {
 public:
  void CountRequest(const std::string& route, int status);
  void CountGeneration(double seconds);
  void CountDatabaseError();
  // Every counter, in the exposition format.
  std::string Text();

 private:
  std::mutex mutex_;
  std::map<std::pair<std::string, int>, uint64_t> requests_;
  uint64_t generations_ = 0;
  double generationSeconds_ = 0;
  uint64_t databaseErrors_ = 0;
};

}  // namespace moonsheet::server
