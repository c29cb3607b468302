// SPDX-License-Identifier: MIT
// The feeds made lately, kept by read id up to a number of bytes, so that a
// feed asked for again is not made again; the oldest go first when more
// come. The calendar service keeps every feed made in gzip form (nearly
// every calendar app asks for it, and it is about a tenth of the plain
// bytes) and, in a smaller cache of its own, the plain forms lately asked
// for, so that a client that takes no gzip does not unpack the feed on
// every request.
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

// A made feed in the form its cache keeps, and what it was made of.
struct MadeFeed {
  int64_t version = 0;
  FeedWindow window;
  std::shared_ptr<const std::string> bytes;
  std::size_t plainBytes = 0;  // the bytes of its plain form
  int64_t changedAt = 0;       // the change it was made of, Unix seconds
};

class FeedCache {
 public:
  // Keeps feeds up to maxBytes of the form kept.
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
