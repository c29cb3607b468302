// SPDX-License-Identifier: MIT
#include "server/clock.h"

namespace moonsheet::server {
namespace {

// Reads the machine's wall and monotonic clocks through one object without state, which
// SystemClock makes on its first call and lends to its callers.
class MachineClock final : public Clock {
 public:
  std::chrono::system_clock::time_point Now() const override {
    return std::chrono::system_clock::now();
  }
  std::chrono::steady_clock::time_point Monotonic() const override {
    return std::chrono::steady_clock::now();
  }
};

}  // namespace

const Clock& SystemClock() {
  static const MachineClock clock;
  return clock;
}

}  // namespace moonsheet::server
