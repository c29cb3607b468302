// SPDX-License-Identifier: MIT
// The floating-point settings of a thread that calls the conversion library.
#pragma once

#include <cstdint>

namespace moonsheet::platform {

// For its lifetime, the calling thread computes as the conversion library
// expects of its callers: 53-bit significand, rounding to nearest, every
// floating-point exception masked. The previous settings come back after.
class ConversionFloatingPoint {
 public:
  ConversionFloatingPoint();
  ~ConversionFloatingPoint();
  ConversionFloatingPoint(const ConversionFloatingPoint&) = delete;
  ConversionFloatingPoint& operator=(const ConversionFloatingPoint&) = delete;

 private:
  // Used on x86 only: other processors (and WebAssembly) keep their defaults.
  [[maybe_unused]] uint16_t savedX87Control_ = 0;
  [[maybe_unused]] uint32_t savedSseControl_ = 0;
};

}  // namespace moonsheet::platform
