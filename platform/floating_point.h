// SPDX-License-Identifier: MIT
// The floating-point settings of a thread that calls the conversion library.
#pragma once

#include <cstdint>

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
// An x86 processor, whose floating-point control lies in the x87 control
// word and in the SSE control and status register.
#define MOONSHEET_X86 1
#endif

namespace moonsheet::platform {

#ifdef MOONSHEET_X86
// The calling thread's floating-point control on x86.
struct FloatingPointControl {
  uint16_t x87;  // the x87 control word
  uint32_t sse;  // MXCSR, its sticky status flags (bits 0-5) included
  friend bool operator==(const FloatingPointControl&, const FloatingPointControl&) = default;
};

FloatingPointControl ReadFloatingPointControl();
void WriteFloatingPointControl(const FloatingPointControl& control);
#endif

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
