// SPDX-License-Identifier: MIT
// The one clock of the server, handed to whatever needs the time: the wall
// clock for what is stored and served (a calendar's change time, the years
// of its feed, a log line's time), and a monotonic clock for rates and
// durations, which never runs back when the wall clock is set. Tests hand
// in a clock they move themselves.
#pragma once

#include <chrono>

namespace moonsheet::server {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::chrono::system_clock::time_point Now() const = 0;
  virtual std::chrono::steady_clock::time_point Monotonic() const = 0;
};

// The machine's clocks.
const Clock& SystemClock();

}  // namespace moonsheet::server
