// SPDX-License-Identifier: MIT
#include "server/rate_limiter.h"

#include <algorithm>
#include <iterator>

namespace moonsheet::server {

void RateLimiter::Refill(Bucket& bucket, std::chrono::steady_clock::time_point now) const {
  const std::chrono::duration<double, std::ratio<60>> elapsed = now - bucket.updated;
  bucket.tokens = std::min<double>(perMinute_, bucket.tokens + elapsed.count() * perMinute_);
  bucket.updated = now;
}

bool RateLimiter::Allow(const std::string& address, std::chrono::steady_clock::time_point now) {
  if (perMinute_ == 0) {
    return true;
  }
  const std::lock_guard lock(mutex_);
  auto found = buckets_.find(address);
  if (found == buckets_.end()) {
    if (buckets_.size() >= maxAddresses_) {
      for (auto it = buckets_.begin(); it != buckets_.end();) {
        Refill(it->second, now);
        it = it->second.tokens >= perMinute_ ? buckets_.erase(it) : std::next(it);
      }
      if (buckets_.size() >= maxAddresses_) {
        return false;  // every known address is busy: refuse newcomers too
      }
    }
    found = buckets_.emplace(address, Bucket{static_cast<double>(perMinute_), now}).first;
  }
  Bucket& bucket = found->second;
  Refill(bucket, now);
  if (bucket.tokens < 1) {
    return false;
  }
  bucket.tokens -= 1;
  return true;
}

std::chrono::seconds DailyQuota::Take(const std::string& address, bool creation, uint64_t bytes,
                                      std::chrono::steady_clock::time_point now) {
  constexpr std::chrono::hours kDay{24};
  // Asked again when every known address is busy.
  constexpr std::chrono::seconds kBusyRetry{60};
  if (creationsPerDay_ == 0 && bytesPerDay_ == 0) {
    return std::chrono::seconds{0};
  }
  const std::lock_guard lock(mutex_);
  auto found = days_.find(address);
  if (found == days_.end()) {
    if (days_.size() >= maxAddresses_) {
      std::erase_if(days_, [&](const auto& entry) { return now - entry.second.start >= kDay; });
      if (days_.size() >= maxAddresses_) {
        return kBusyRetry;
      }
    }
    found = days_.emplace(address, Day{now}).first;
  }
  Day& day = found->second;
  if (now - day.start >= kDay) {
    day = Day{now};
  }
  const bool tooMany = creation && creationsPerDay_ != 0 && day.creations >= creationsPerDay_;
  const bool tooLarge = bytesPerDay_ != 0 && day.bytes + bytes > bytesPerDay_;
  if (tooMany || tooLarge) {
    return std::chrono::ceil<std::chrono::seconds>(day.start + kDay - now);
  }
  day.creations += creation ? 1 : 0;
  day.bytes += bytes;
  return std::chrono::seconds{0};
}

}  // namespace moonsheet::server
