// SPDX-License-Identifier: MIT
// The feeds made lately, kept by read id up to a number of bytes, so that a
// feed asked for again is not made again; the oldest go first when more
// come.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "server/feed.h"

namespace moonsheet::server {

// A made feed in both forms, and what it was made of.
struct MadeFeed {
  int64_t version = 0;
  FeedWindow window;
  std::shared_ptr<const std::string> plain;
  std::shared_ptr<const std::string> gzip;
};

class FeedCache {
 public:
  // Keeps feeds up to maxBytes, both forms counted.
  explicit FeedCache(std::size_t maxBytes) : maxBytes_(maxBytes) {}

  // The feed kept for the read id when it was made of this version and
  // window; an older one is never given.
  std::optional<MadeFeed> Find(const std::string& readId, int64_t version,
                               const FeedWindow& window);
  // Keeps the feed in place of the read id's former one; a feed larger than
  // the whole cache is not kept.
  void Keep(const std::string& readId, MadeFeed feed);

 private:
  void Drop(const std::string& readId);

  const std::size_t maxBytes_;
  std::mutex mutex_;
  std::unordered_map<std::string, MadeFeed> feeds_;
  std::deque<std::string> order_;  // oldest first
  std::size_t bytes_ = 0;
};

}  // namespace moonsheet::server
