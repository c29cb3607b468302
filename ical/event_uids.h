// SPDX-License-Identifier: MIT
// The UIDs of the calendar file's events: stable across runs, so that
// importing an overlapping range again updates the events instead of adding
// them. A UID is the event's solar date (YYYYMMDD, four-digit year), then for
// anything but a day marker its kind and key, then kUidDomain:
// 20240210@moonsheet.lunar, 20240210-holiday-seollal@moonsheet.lunar.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ical/lunar_file.h"

namespace moonsheet {

// The UID of an event of a kind ("holiday", "term", "event") on the solar day
// (a DayNumber); an empty kind leaves kind and key out.
std::string EventUid(int64_t day, std::string_view kind, std::string_view key);

// A day marker's UID: its solar date alone.
std::string DayMarkerUid(int64_t day);

// A short, stable digest of a text (a family day's name and date) for its
// UIDs: 64-bit FNV-1a in lowercase hex without leading zeros.
std::string UidDigest(std::string_view text);

// The UID with a number before its domain (…-2@moonsheet.lunar), the first
// that taken (a set or map of UIDs) does not hold.
template <typename Taken>
std::string UnusedUid(std::string_view uid, const Taken& taken) {
  std::string_view base = uid;
  if (base.ends_with(kUidDomain)) {
    base.remove_suffix(kUidDomain.size());
  }
  for (uint64_t number = 2;; ++number) {
    std::string candidate =
        std::string(base) + "-" + std::to_string(number) + std::string(kUidDomain);
    if (taken.find(candidate) == taken.end()) {
      return candidate;
    }
  }
}

}  // namespace moonsheet
