// SPDX-License-Identifier: MIT
// The server's log: one JSON object a line, written by one function for
// every line the server writes (its requests, its start and stop, its
// errors). What a line can hold keeps a family's data out of the log: every
// text in it is the program's own (FixedText takes a constant and nothing
// else), numbers are numbers, and a calendar appears only as the short hash
// of its read id.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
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

// Request lines are kept at most this long before they are written, in one
// write with the others that came meanwhile: a write for each request would
// cost each a system call and a wait on the stream's lock.
inline constexpr std::chrono::milliseconds kLogFlushInterval{200};
// Request lines kept beyond these bytes are written at once.
inline constexpr std::size_t kLogKeptBytes = std::size_t{64} << 10;

class ServerLog {
 public:
  ServerLog(const Clock& clock, std::FILE* stream);
  // Writes the lines kept.
  ~ServerLog();
  ServerLog(const ServerLog&) = delete;
  ServerLog& operator=(const ServerLog&) = delete;

  // Writes the line whole at the clock's time, after the lines kept, before
  // returning. False when the stream refused it (a full disk): the server
  // goes on without its log.
  bool Write(const LogLine& line) const;
  // Keeps the line, at the clock's time, to be written within
  // kLogFlushInterval with the lines that come meanwhile (or at once past
  // kLogKeptBytes, or by the next Write). False when the stream refused the
  // last lines written.
  bool WriteSoon(const LogLine& line) const;

 private:
  // Writes the lines kept, with the line (may be empty); keeping is held and
  // is let go once the writing is taken, so that the lines go in order while
  // new lines are kept meanwhile.
  bool WriteKept(std::unique_lock<std::mutex>& keeping, std::string_view line) const;

  const Clock& clock_;
  std::FILE* stream_;
  // The state below changes on const calls: the log is written to, not
  // changed, by those who hold it.
  mutable std::mutex keeping_;  // kept_ and stopping_
  mutable std::mutex writing_;  // one write to the stream at a time, in order
  mutable std::condition_variable wake_;
  mutable std::string kept_;                  // request lines not yet written
  mutable std::atomic<bool> failed_ = false;  // the stream refused the last write
  bool stopping_ = false;
  std::thread writer_;  // writes the lines kept every kLogFlushInterval
};

}  // namespace moonsheet::server
