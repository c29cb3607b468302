// SPDX-License-Identifier: MIT
// The feed of a stored calendar: the generate command's valid file of the
// years around today, stamped with the calendar's last change, and its
// ETag.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "calendar/library_binding.h"
#include "server/calendar_choices.h"

namespace moonsheet::server {

// The years a feed covers: 1 January of last year through 31 December
// windowYears ahead.
struct FeedWindow {
  int32_t firstYear = 0;
  int32_t lastYear = 0;
  friend bool operator==(const FeedWindow&, const FeedWindow&) = default;
};

// How many years ahead a feed reaches unless --window-years says otherwise.
inline constexpr int32_t kDefaultWindowYears = 10;
// How often subscribers fetch the feed again.
inline constexpr std::string_view kRefreshInterval = "P1D";

FeedWindow WindowAt(std::chrono::sys_seconds now, int32_t windowYears);

// The strong ETag of the feed: the version and the window alone, so every
// instance gives the same; the gzip form has its own.
std::string FeedEtag(int64_t version, const FeedWindow& window, bool gzip);

// True when If-None-Match names the feed in either form (or is *).
bool FeedEtagMatches(std::string_view ifNoneMatch, int64_t version, const FeedWindow& window);

// The feed's bytes; nothing when the calendar cannot be made (a model
// calendar without the model, a failed write). model: Selenday's
// SolarToLunar, bound once by the caller; null when it is not loaded.
std::optional<std::string> MakeFeed(const CalendarChoices& choices, const FileChoices& file,
                                    int64_t changedAt, const FeedWindow& window,
                                    SolarToLunarFunction model);

}  // namespace moonsheet::server
