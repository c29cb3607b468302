// SPDX-License-Identifier: MIT
#include "server/metrics.h"

#include <sstream>

namespace moonsheet::server {

// Each new pair of route and status adds a map entry that is never removed, so memory and the
// length of Text grow with the variety of routes passed in.
void Metrics::CountRequest(std::string_view route, int status) {
  const std::lock_guard lock(mutex_);
  // A pair not seen before starts at zero, so its first request leaves it at 1.
  ++requests_[{std::string(route), status}];
}

// Both totals change under one lock, so Text never sees a count without its seconds: calls with
// 0.5 and 1.5 give sum 2, count 2.
void Metrics::CountGeneration(double seconds) {
  const std::lock_guard lock(mutex_);
  ++generations_;
  generationSeconds_ += seconds;
}

std::string Metrics::Text(uint64_t databaseErrors) {
  const std::lock_guard lock(mutex_);
  std::ostringstream out;
  out << "# HELP moonsheet_requests_total Requests answered, by route and status.\n"
         "# TYPE moonsheet_requests_total counter\n";
  // The map's order keeps the lines sorted by route, then status.
  for (const auto& [key, count] : requests_) {
    out << "moonsheet_requests_total{route=\"" << key.first << "\",status=\"" << key.second
        << "\"} " << count << '\n';
  }
  out << "# HELP moonsheet_feed_generation_seconds Time spent making feeds.\n"
         "# TYPE moonsheet_feed_generation_seconds summary\n"
         "moonsheet_feed_generation_seconds_sum "
      << generationSeconds_ << "\nmoonsheet_feed_generation_seconds_count " << generations_
      << "\n# HELP moonsheet_database_errors_total Errors met talking to the database, "
         "a retried one too.\n"
         "# TYPE moonsheet_database_errors_total counter\n"
         "moonsheet_database_errors_total "
      << databaseErrors << '\n';
  return out.str();
}

}  // namespace moonsheet::server
