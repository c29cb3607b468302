// SPDX-License-Identifier: MIT
#include "server/server_log.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>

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

// A text as a JSON string: quotes, backslashes and control characters
// escaped. The texts are the program's own and hashes, but a line must stay
// one line of JSON whatever they hold.
void AppendJsonText(std::string& json, std::string_view text) {
  json += '"';
  for (const char character : text) {
    const auto byte = static_cast<unsigned char>(character);
    if (character == '"' || character == '\\') {
      json += '\\';
      json += character;
    } else if (byte < 0x20) {
      std::array<char, 8> escaped{};
      std::snprintf(escaped.data(), escaped.size(), "\\u%04x", static_cast<unsigned>(byte));
      json += escaped.data();
    } else {
      json += character;
    }
  }
  json += '"';
}

void AppendJsonValue(std::string& json, std::string_view text) { AppendJsonText(json, text); }
void AppendJsonValue(std::string& json, const std::string& text) { AppendJsonText(json, text); }

void AppendJsonValue(std::string& json, int64_t number) {
  std::array<char, 24> digits{};
  const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), number);
  json.append(digits.data(), written.ptr);
}

// The shortest decimal that reads back as the number; JSON has no
// infinities or NaN, which are written as null.
void AppendJsonValue(std::string& json, double number) {
  if (!std::isfinite(number)) {
    json += "null";
    return;
  }
  std::array<char, 32> digits{};
  const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), number);
  json.append(digits.data(), written.ptr);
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
  // Written field by field: a JSON document built for each line would cost
  // each request some dozen allocations.
  std::string json = "{\"time\":\"" + LogTime(time) + "\",\"event\":";
  AppendJsonText(json, event_.View());
  for (const auto& [name, value] : fields_) {
    json += ',';
    AppendJsonText(json, name);
    json += ':';
    std::visit([&json](const auto& held) { AppendJsonValue(json, held); }, value);
  }
  json += '}';
  return json;
}

ServerLog::ServerLog(const Clock& clock, std::FILE* stream)
    : clock_(clock), stream_(stream), writer_([this] {
        std::unique_lock keeping(keeping_);
        while (!stopping_) {
          wake_.wait_for(keeping, kLogFlushInterval);
          if (!kept_.empty()) {
            WriteKept(keeping, {});
            keeping.lock();
          }
        }
      }) {}

ServerLog::~ServerLog() {
  {
    const std::lock_guard keeping(keeping_);
    stopping_ = true;
  }
  wake_.notify_one();
  writer_.join();
  std::unique_lock keeping(keeping_);
  WriteKept(keeping, {});
}

bool ServerLog::WriteKept(std::unique_lock<std::mutex>& keeping, std::string_view line) const {
  std::string lines = std::move(kept_);
  kept_.clear();
  lines.append(line);
  const std::lock_guard writing(writing_);
  keeping.unlock();
  const bool written =
      lines.empty() || (std::fwrite(lines.data(), 1, lines.size(), stream_) == lines.size() &&
                        std::fflush(stream_) == 0);
  failed_ = !written;
  return written;
}

bool ServerLog::Write(const LogLine& line) const {
  const std::string text = line.Json(clock_.Now()) + "\n";
  std::unique_lock keeping(keeping_);
  return WriteKept(keeping, text);
}

bool ServerLog::WriteSoon(const LogLine& line) const {
  const std::string text = line.Json(clock_.Now()) + "\n";
  std::unique_lock keeping(keeping_);
  kept_.append(text);
  if (kept_.size() >= kLogKeptBytes) {
    return WriteKept(keeping, {});
  }
  return !failed_.load();
}

}  // namespace moonsheet::server
