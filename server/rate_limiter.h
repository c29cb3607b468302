// SPDX-License-Identifier: MIT
// How many calendars one client address may create: a bucket per address
// that holds perMinute creations and refills at that rate. It lives in this
// process's memory: several instances each keep their own.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace moonsheet::server {

class RateLimiter {
 public:
  // perMinute 0: no limit. At most maxAddresses buckets are kept; the full
  // ones (which limit nothing) are dropped first when more come.
  explicit RateLimiter(uint32_t perMinute, std::size_t maxAddresses = 100000)
      : perMinute_(perMinute), maxAddresses_(maxAddresses) {}

  // True when the address may create one more now (and counts it).
  bool Allow(const std::string& address, std::chrono::steady_clock::time_point now);

 private:
  struct Bucket {
    double tokens = 0;
    std::chrono::steady_clock::time_point updated;
  };
  void Refill(Bucket& bucket, std::chrono::steady_clock::time_point now) const;

  uint32_t perMinute_;
  std::size_t maxAddresses_;
  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace moonsheet::server
