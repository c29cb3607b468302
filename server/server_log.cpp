// SPDX-License-Identifier: MIT
#include "server/server_log.h"

#include <array>
#include <ctime>
#include <nlohmann/json.hpp>

#include "server/secrets.h"

namespace moonsheet::server {
namespace {

// The time of a log line: UTC to the millisecond, 2026-12-16T20:15:03.123Z.
std::string LogTime(std::chrono::system_clock::time_point time) {
  const auto milliseconds = std::chrono::floor<std::chrono::milliseconds>(time);
  const std::time_t seconds = std::chrono::system_clock::to_time_t(milliseconds);
  std::tm parts{};
  gmtime_r(&seconds, &parts);
  std::array<char, 32> text{};
  const std::size_t length = std::strftime(text.data(), text.size(), "%Y-%m-%dT%H:%M:%S", &parts);
  const auto fraction = (milliseconds.time_since_epoch() % std::chrono::seconds{1}).count();
  std::array<char, 8> millis{};
  std::snprintf(millis.data(), millis.size(), ".%03dZ", static_cast<int>(fraction));
  return std::string(text.data(), length) + millis.data();
}

}  // namespace

LogLine& LogLine::Text(FixedText name, FixedText value) {
  fields_.emplace_back(name.View(), value.View());
  return *this;
}

LogLine& LogLine::Number(FixedText name, int64_t value) {
  fields_.emplace_back(name.View(), value);
  return *this;
}

LogLine& LogLine::Decimal(FixedText name, double value) {
  fields_.emplace_back(name.View(), value);
  return *this;
}

LogLine& LogLine::Calendar(std::string_view readId) {
  fields_.emplace_back("calendar", LogNameOf(readId));
  return *this;
}

std::string LogLine::Json(std::chrono::system_clock::time_point time) const {
  nlohmann::ordered_json json = {{"time", LogTime(time)}, {"event", event_.View()}};
  for (const auto& field : fields_) {
    const std::string name(field.first);
    std::visit([&json, &name](const auto& held) { json[name] = held; }, field.second);
  }
  return json.dump();
}

bool ServerLog::Write(const LogLine& line) const {
  const std::string text = line.Json(clock_.Now()) + "\n";
  return std::fwrite(text.data(), 1, text.size(), stream_) == text.size() &&
         std::fflush(stream_) == 0;
}

}  // namespace moonsheet::server
