// SPDX-License-Identifier: MIT
#include "platform/floating_point.h"

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#define MOONSHEET_X86 1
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

uint16_t ReadX87Control() {
  uint16_t control = 0;
  __asm__ __volatile__("fnstcw %0" : "=m"(control));
  return control;
}

void WriteX87Control(uint16_t control) { __asm__ __volatile__("fldcw %0" : : "m"(control)); }

}  // namespace

ConversionFloatingPoint::ConversionFloatingPoint()
    : savedX87Control_(ReadX87Control()), savedSseControl_(_mm_getcsr()) {
  const uint16_t control = static_cast<uint16_t>((savedX87Control_ & ~kX87PrecisionAndRounding) |
                                                 kX87Double | kX87ExceptionMasks);
  WriteX87Control(control);
  _mm_setcsr(kSseDefault);
}

ConversionFloatingPoint::~ConversionFloatingPoint() {
  _mm_setcsr(savedSseControl_);
  WriteX87Control(savedX87Control_);
}

#else

// Other processors keep their default settings, which are these.
ConversionFloatingPoint::ConversionFloatingPoint() = default;
ConversionFloatingPoint::~ConversionFloatingPoint() = default;

#endif

}  // namespace moonsheet::platform
