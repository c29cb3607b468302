// SPDX-License-Identifier: MIT
#include "server/feed.h"

#include <utility>

#include "generate/choice_texts.h"
#include "generate/generate_calendar.h"
#include "generate/output_file.h"
#include "text/text_reading.h"

namespace moonsheet::server {
namespace {

// Turns a calendar's choices and a span of years into the feed's bytes, and names those bytes with
// an ETag. FeedEtag and FeedEtagMatches build on the same EtagCore, so a tag that went out is
// recognised when it comes back. The window given to MakeFeed must be the one given to the tag, or
// the tag would name other bytes. Nothing is kept between calls.
constexpr std::string_view kGzipSuffix = "-gzip";

// Appended piece by piece, here and in FeedEtag: GCC 12 at -O3 warns of
// overlapping copies (-Wrestrict) in a chain of + on temporaries.
std::string EtagCore(int64_t version, const FeedWindow& window) {
  // Version 7 with the years 2025 to 2036 gives v7-2025-2036.
  std::string core = "v";
  core.append(std::to_string(version)).append("-").append(std::to_string(window.firstYear));
  core.append("-").append(std::to_string(window.lastYear));
  return core;
}

}  // namespace

// The year is the UTC one. In 2026 with windowYears 10 the window is 2025 to 2036, twelve years in
// all.
FeedWindow WindowAt(std::chrono::sys_seconds now, int32_t windowYears) {
  const std::chrono::year_month_day today{std::chrono::floor<std::chrono::days>(now)};
  const int32_t year = static_cast<int>(today.year());
  return {year - 1, year + windowYears};
}

std::string FeedEtag(int64_t version, const FeedWindow& window, bool gzip) {
  std::string etag = "\"";
  etag.append(EtagCore(version, window)).append(gzip ? kGzipSuffix : std::string_view());
  etag.append("\"");
  return etag;
}

// Takes the list one tag at a time and brings each to its bare core: W/"v7-2025-2036-gzip" loses
// W/, the quotes and the suffix. An item without both quotes is passed over, and an empty header
// matches nothing.
bool FeedEtagMatches(std::string_view ifNoneMatch, int64_t version, const FeedWindow& window) {
  const std::string core = EtagCore(version, window);
  while (!ifNoneMatch.empty()) {
    const std::size_t comma = ifNoneMatch.find(',');
    std::string_view tag = TrimBlanks(ifNoneMatch.substr(0, comma));
    ifNoneMatch =
        comma == std::string_view::npos ? std::string_view() : ifNoneMatch.substr(comma + 1);
    if (tag == "*") {
      return true;
    }
    // If-None-Match compares weakly: W/ and the encoding do not matter.
    if (tag.starts_with("W/")) {
      tag.remove_prefix(2);
    }
    if (tag.size() < 2 || tag.front() != '"' || tag.back() != '"') {
      continue;
    }
    tag = tag.substr(1, tag.size() - 2);
    if (tag.ends_with(kGzipSuffix)) {
      tag.remove_suffix(kGzipSuffix.size());
    }
    if (tag == core) {
      return true;
    }
  }
  return false;
}

std::optional<std::string> MakeFeed(const CalendarChoices& choices, const FileChoices& file,
                                    int64_t changedAt, const FeedWindow& window,
                                    SolarToLunarFunction model) {
  if (choices.calendar == CalendarKind::Model && model == nullptr) {
    return std::nullopt;
  }
  GenerateOptions options = OptionsForFileChoices(file);
  options.solarToLunar = model;
  options.choices.threads = 1;
  // The stored change time and not the present, so that making the feed again later does not alter
  // its stamp.
  options.timestamp = std::chrono::sys_seconds{std::chrono::seconds{changedAt}};
  // The family's name for its calendar, or the one every subscription
  // starts with, whatever the calendar holds.
  options.calendarName = choices.name.value_or(std::string(kDefaultCalendarName));
  options.refreshInterval = std::string(kRefreshInterval);
  std::optional<std::string> feed;
  options.openFile =
      MemoryFiles([&feed](const std::string&, std::string bytes) { feed = std::move(bytes); });
  const GenerateOutcome outcome = GenerateCalendar(
      window.firstYear, window.lastYear, [](const std::string&) {}, options);
  if (outcome != GenerateOutcome::Written) {
    return std::nullopt;
  }
  return feed;
}

}  // namespace moonsheet::server
