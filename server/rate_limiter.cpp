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

}  // namespace moonsheet::server
