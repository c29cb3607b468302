// SPDX-License-Identifier: MIT
#include "platform/floating_point.h"

#ifdef MOONSHEET_X86
#include <xmmintrin.h>
#endif

namespace moonsheet::platform {

// Floating-point settings, the same on every x86 system.
#ifdef MOONSHEET_X86

namespace {

// x87 control word: every exception masked (bits 0-5), 53-bit significand
// (precision control, bits 8-9 = 10), rounding to nearest (bits 10-11 = 00).
constexpr uint16_t kX87ExceptionMasks = 0x003F;
constexpr uint16_t kX87PrecisionAndRounding = 0x0F00;
constexpr uint16_t kX87Double = 0x0200;
// MXCSR: every exception masked (bits 7-12), rounding to nearest (bits 13-14
// = 00), denormals kept (flush-to-zero bit 15 and denormals-are-zero bit 6 clear).
constexpr uint32_t kSseDefault = 0x1F80;

}  // namespace

FloatingPointControl ReadFloatingPointControl() {
  FloatingPointControl control{};
  __asm__ __volatile__("fnstcw %0" : "=m"(control.x87));
  control.sse = _mm_getcsr();
  return control;
}

void WriteFloatingPointControl(const FloatingPointControl& control) {
  __asm__ __volatile__("fldcw %0" : : "m"(control.x87));
  _mm_setcsr(control.sse);
}

ConversionFloatingPoint::ConversionFloatingPoint() {
  const FloatingPointControl saved = ReadFloatingPointControl();
  savedX87Control_ = saved.x87;
  savedSseControl_ = saved.sse;
  const uint16_t control = static_cast<uint16_t>((saved.x87 & ~kX87PrecisionAndRounding) |
                                                 kX87Double | kX87ExceptionMasks);
  WriteFloatingPointControl({control, kSseDefault});
}

ConversionFloatingPoint::~ConversionFloatingPoint() {
  WriteFloatingPointControl({savedX87Control_, savedSseControl_});
}

#else

// Other processors keep their default settings, which are these.
ConversionFloatingPoint::ConversionFloatingPoint() = default;
ConversionFloatingPoint::~ConversionFloatingPoint() = default;

#endif

}  // namespace moonsheet::platform
