// SPDX-License-Identifier: MIT
// How many calendars one client address may create: a bucket per address
// that holds perMinute creations and refills at that rate; and what one
// address may store in a day, creations and bytes. Both live in this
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

// What one address may store in a day: the calendars it creates and the
// bytes of the choices it stores (created or replaced). An address's day
// starts with its first write and lasts 24 hours by the monotonic clock.
class DailyQuota {
 public:
  // 0: no limit of that kind. At most maxAddresses days are kept; those
  // over are dropped first when more come.
  DailyQuota(uint32_t creationsPerDay, uint64_t bytesPerDay, std::size_t maxAddresses = 100000)
      : creationsPerDay_(creationsPerDay), bytesPerDay_(bytesPerDay), maxAddresses_(maxAddresses) {}

  // Counts a write of the address (a creation or not, and the bytes it
  // stores) when the address may make it now, and answers 0; else counts
  // nothing and answers the seconds until its day ends.
  std::chrono::seconds Take(const std::string& address, bool creation, uint64_t bytes,
                            std::chrono::steady_clock::time_point now);

 private:
  struct Day {
    std::chrono::steady_clock::time_point start;
    uint32_t creations = 0;
    uint64_t bytes = 0;
  };

  const uint32_t creationsPerDay_;
  const uint64_t bytesPerDay_;
  const std::size_t maxAddresses_;
  std::mutex mutex_;
  std::unordered_map<std::string, Day> days_;
};

}  // namespace moonsheet::server
