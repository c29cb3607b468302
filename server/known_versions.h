// SPDX-License-Identifier: MIT
// The versions of calendars, kept in memory by a store that is the only
// writer of its database: what it read, corrected by what it wrote, so that
// a feed's version is told without a read of the database. A read that a
// write overtook is not kept (each write moves a generation on, and a read
// is kept only in the generation it began in), so what is kept is what is
// stored now.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "server/calendar_store.h"

namespace moonsheet::server {

// A calendar's version as its store tells it: Ok or Gone, with the version
// and the time of its change.
struct KnownVersion {
  StoreStatus status = StoreStatus::Ok;
  CalendarVersion version;
};

class KnownVersions {
 public:
  // capacity: the most calendars kept; past it, one kept is let go for each
  // new one.
  explicit KnownVersions(std::size_t capacity) : capacity_(capacity) {}

  // The generation a read begins in, to give to Remember.
  uint64_t Generation() const;
  std::optional<KnownVersion> Find(std::string_view readId) const;
  // Keeps what a read that began in generation found, unless a write
  // committed since.
  void Remember(std::string_view readId, const KnownVersion& found, uint64_t generation);
  // A committed write's calendar as it is now.
  void Committed(std::string_view readId, const KnownVersion& now);
  // Writes that may or may not have committed: their calendars are read
  // again.
  void Forget(std::string_view readId);

 private:
  // Finds a std::string key by a std::string_view without a copy.
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
      return std::hash<std::string_view>{}(text);
    }
  };
  void Keep(std::string_view readId, const KnownVersion& version);  // mutex_ held

  const std::size_t capacity_;
  mutable std::mutex mutex_;  // generation_ and kept_
  uint64_t generation_ = 0;
  std::unordered_map<std::string, KnownVersion, Hash, std::equal_to<>> kept_;
};

}  // namespace moonsheet::server
