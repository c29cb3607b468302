// SPDX-License-Identifier: MIT
#include "server/feed.h"

#include <zlib.h>

#include <array>
#include <ctime>
#include <utility>

#include "generate/generate_calendar.h"
#include "generate/output_file.h"
#include "text/text_reading.h"

namespace moonsheet::server {
namespace {

constexpr std::string_view kGzipSuffix = "-gzip";

std::string EtagCore(int64_t version, const FeedWindow& window) {
  return "v" + std::to_string(version) + "-" + std::to_string(window.firstYear) + "-" +
         std::to_string(window.lastYear);
}

}  // namespace

FeedWindow WindowAt(std::chrono::sys_seconds now, int32_t windowYears) {
  const std::chrono::year_month_day today{std::chrono::floor<std::chrono::days>(now)};
  const int32_t year = static_cast<int>(today.year());
  return {year - 1, year + windowYears};
}

std::string FeedEtag(int64_t version, const FeedWindow& window, bool gzip) {
  return "\"" + EtagCore(version, window) + (gzip ? std::string(kGzipSuffix) : std::string()) +
         "\"";
}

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

std::string HttpDate(int64_t unixSeconds) {
  const auto time = static_cast<std::time_t>(unixSeconds);
  std::tm parts{};
  gmtime_r(&time, &parts);
  std::array<char, 64> text{};
  const std::size_t length =
      std::strftime(text.data(), text.size(), "%a, %d %b %Y %H:%M:%S GMT", &parts);
  return std::string(text.data(), length);
}

std::optional<std::string> MakeFeed(const CalendarChoices& choices, const FileChoices& file,
                                    int64_t changedAt, const FeedWindow& window,
                                    SolarToLunarFunction model) {
  if (choices.calendar == CalendarKind::Model && model == nullptr) {
    return std::nullopt;
  }
  GenerateOptions options = OptionsForFileChoices(file);
  options.solarToLunar = model;
  options.threads = 1;
  options.timestamp = std::chrono::sys_seconds{std::chrono::seconds{changedAt}};
  options.calendarName = choices.name.value_or("");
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

std::optional<std::string> Gzip(std::string_view bytes) {
  constexpr int kGzipWindowBits = 15 + 16;  // the largest window, with the gzip wrapper
  constexpr int kMemoryLevel = 8;
  z_stream stream{};
  if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindowBits, kMemoryLevel,
                   Z_DEFAULT_STRATEGY) != Z_OK) {
    return std::nullopt;
  }
  std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  if (result != Z_STREAM_END) {
    return std::nullopt;
  }
  return out;
}

}  // namespace moonsheet::server
