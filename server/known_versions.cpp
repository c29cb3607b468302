// SPDX-License-Identifier: MIT
#include "server/known_versions.h"

namespace moonsheet::server {

uint64_t KnownVersions::Generation() const {
  const std::lock_guard lock(mutex_);
  return generation_;
}

std::optional<KnownVersion> KnownVersions::Find(std::string_view readId) const {
  const std::lock_guard lock(mutex_);
  const auto kept = kept_.find(readId);
  if (kept == kept_.end()) {
    return std::nullopt;
  }
  return kept->second;
}

void KnownVersions::Remember(std::string_view readId, const KnownVersion& found,
                             uint64_t generation) {
  const std::lock_guard lock(mutex_);
  // A read begun in generation 4 is dropped once any calendar's write has made it 5, even another
  // calendar's; the cost is one more read.
  if (generation == generation_) {
    Keep(readId, found);
  }
}

void KnownVersions::Committed(std::string_view readId, const KnownVersion& now) {
  const std::lock_guard lock(mutex_);
  ++generation_;
  Keep(readId, now);
}

void KnownVersions::Forget(std::string_view readId) {
  const std::lock_guard lock(mutex_);
  ++generation_;
  if (const auto kept = kept_.find(readId); kept != kept_.end()) {
    kept_.erase(kept);
  }
}

void KnownVersions::Keep(std::string_view readId, const KnownVersion& version) {
  if (const auto kept = kept_.find(readId); kept != kept_.end()) {
    // Replacing comes before the capacity check, so a calendar already kept never pushes another
    // out, even when the map is full.
    kept->second = version;
    return;
  }
  // With capacity 0 the next test would hold for an empty map, and begin() of an empty map must
  // not be erased.
  if (capacity_ == 0) {
    return;
  }
  if (kept_.size() >= capacity_) {
    kept_.erase(kept_.begin());  // any one: each costs a read again, no more
  }
  kept_.emplace(std::string(readId), version);
}

}  // namespace moonsheet::server
