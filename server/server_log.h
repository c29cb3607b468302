// SPDX-License-Identifier: MIT
// The server's log: one JSON object a line, written by one function for
// every line the server writes (its requests, its start and stop, its
// errors). What a line can hold keeps a family's data out of the log: every
// text in it is the program's own (FixedText takes a constant and nothing
// else), numbers are numbers, and a calendar appears only as the short hash
// of its read id.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "server/clock.h"

namespace moonsheet::server {

// A text of the program itself. Only a constant makes one, so a text from
// outside (a name, a row, a path, a secret) cannot reach a log line.
class FixedText {
 public:
  // Implicit, so that a literal serves where a FixedText is asked for.
  consteval FixedText(const char* text) : text_(text) {}  // NOLINT(google-explicit-constructor)
  constexpr std::string_view View() const { return text_; }

 private:
  std::string_view text_;
};

class LogLine {
 public:
  explicit LogLine(FixedText event) : event_(event) {}
  LogLine& Text(FixedText name, FixedText value);
  LogLine& Number(FixedText name, int64_t value);
  LogLine& Decimal(FixedText name, double value);
  // "calendar": the short hash of the read id, which cannot lead back to it.
  LogLine& Calendar(std::string_view readId);

  // The line as JSON: {"time":"2026-12-16T20:15:03.123Z","event":…, then
  // the fields in the order they were added}.
  std::string Json(std::chrono::system_clock::time_point time) const;

 private:
  using Value = std::variant<std::string_view, int64_t, double, std::string>;
  FixedText event_;
  std::vector<std::pair<std::string_view, Value>> fields_;
};

class ServerLog {
 public:
  ServerLog(const Clock& clock, std::FILE* stream) : clock_(clock), stream_(stream) {}

  // Writes the line whole, in one write, at the clock's time. False when the
  // stream refused it (a full disk): the server goes on without its log.
  bool Write(const LogLine& line) const;

 private:
  const Clock& clock_;
  std::FILE* stream_;
};

}  // namespace moonsheet::server
