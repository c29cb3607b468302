// SPDX-License-Identifier: MIT
#include "server/feed_cache.h"

#include <algorithm>
#include <utility>

namespace moonsheet::server {
namespace {

// Holds made feeds within a number of bytes: feeds_ has them by read id, order_ their age and
// bytes_ the sum of their sizes, and the three change together under mutex_. Keep drops the id's
// former feed, then the oldest until the new one fits, and adds it last. Find leaves the order
// alone, so a hit does not lengthen a feed's stay.
std::size_t BytesOf(const MadeFeed& feed) { return feed.bytes->size(); }

}  // namespace

std::optional<MadeFeed> FeedCache::Find(const std::string& readId, int64_t version,
                                        const FeedWindow& window) {
  const std::lock_guard lock(mutex_);
  const auto found = feeds_.find(readId);
  if (found == feeds_.end() || found->second.version != version ||
      !(found->second.window == window)) {
    return std::nullopt;
  }
  return found->second;
}

void FeedCache::Keep(const std::string& readId, MadeFeed feed) {
  const std::size_t size = BytesOf(feed);
  if (size > maxBytes_) {
    return;
  }
  const std::lock_guard lock(mutex_);
  Drop(readId);
  while (bytes_ + size > maxBytes_ && !order_.empty()) {
    // A copy: Drop removes the id from order_, where the front lives.
    const std::string oldest = order_.front();
    Drop(oldest);
  }
  bytes_ += size;
  order_.push_back(readId);
  feeds_.emplace(readId, std::move(feed));
}

// The caller holds mutex_, which cannot be locked twice by one thread.
void FeedCache::Drop(const std::string& readId) {
  const auto found = feeds_.find(readId);
  if (found == feeds_.end()) {
    return;
  }
  bytes_ -= BytesOf(found->second);
  feeds_.erase(found);
  std::erase(order_, readId);
}

}  // namespace moonsheet::server
