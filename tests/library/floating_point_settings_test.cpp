// SPDX-License-Identifier: MIT
// Loading Selenday and calling it leave the host's floating-point settings as
// they were. This program is not linked against the library: the dlopen below
// is the library's first load, with its constructors, and the host's settings
// are none of the defaults, so that a library that "restores" the defaults is
// caught too.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cfenv>
#include <cstdint>

#include "library/include/selenday.h"

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#define SELENDAY_TEST_X86 1
#endif

namespace {

#ifdef SELENDAY_TEST_X86
// x87: every exception masked, 24-bit precision (bits 8-9 = 00), rounding
// upward (bits 10-11 = 10).
constexpr uint16_t kHostX87Control = 0x083F;
// MXCSR: every exception masked, rounding downward (bits 13-14 = 01),
// flush-to-zero (bit 15) and denormals-are-zero (bit 6).
constexpr uint32_t kHostMxcsr = 0xBFC0;
// The low six MXCSR bits are sticky status flags that any inexact operation sets.
constexpr uint32_t kMxcsrStatus = 0x3F;

uint16_t X87Control() {
  uint16_t word = 0;
  asm volatile("fnstcw %0" : "=m"(word));
  return word;
}

void SetX87Control(uint16_t word) { asm volatile("fldcw %0" : : "m"(word)); }
#endif

struct Settings {
  int rounding;
#ifdef SELENDAY_TEST_X86
  uint16_t x87;
  uint32_t mxcsr;
#endif
  bool operator==(const Settings&) const = default;
};

Settings Current() {
#ifdef SELENDAY_TEST_X86
  return {std::fegetround(), X87Control(), _mm_getcsr() & ~kMxcsrStatus};
#else
  return {std::fegetround()};
#endif
}

void PrintTo(const Settings& settings, std::ostream* out) {
  *out << "rounding " << settings.rounding;
#ifdef SELENDAY_TEST_X86
  *out << std::hex << " x87 " << settings.x87 << " mxcsr " << settings.mxcsr;
#endif
}

TEST(SelendayFloatingPointSettings, LoadingAndCallingLeaveTheHostsSettingsAlone) {
  const Settings saved = Current();
#ifdef SELENDAY_TEST_X86
  SetX87Control(kHostX87Control);
  _mm_setcsr(kHostMxcsr);
#else
  std::fesetround(FE_UPWARD);
#endif
  const Settings host = Current();
  ASSERT_NE(host, saved);

  void* library = dlopen(SELENDAY_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  EXPECT_EQ(Current(), host) << "after loading";

  auto* solarToLunar = reinterpret_cast<SolarToLunarFunction>(dlsym(library, "SolarToLunar"));
  auto* lunarToSolar = reinterpret_cast<LunarToSolarFunction>(dlsym(library, "LunarToSolar"));
  ASSERT_NE(solarToLunar, nullptr);
  ASSERT_NE(lunarToSolar, nullptr);
  int32_t lunarYear = 0;
  int16_t lunarMonth = 0;
  int16_t lunarDay = 0;
  uint8_t leapMonth = 0;
  uint8_t longMonth = 0;
  solarToLunar(2024, 2, 10, &lunarYear, &lunarMonth, &lunarDay, &leapMonth, &longMonth);
  EXPECT_EQ(Current(), host) << "after SolarToLunar";
  int32_t year = 0;
  uint16_t month = 0;
  uint16_t day = 0;
  lunarToSolar(2024, 1, 1, 0, &year, &month, &day);
  EXPECT_EQ(Current(), host) << "after LunarToSolar";
  dlclose(library);

#ifdef SELENDAY_TEST_X86
  SetX87Control(saved.x87);
  _mm_setcsr(saved.mxcsr);
#endif
  std::fesetround(saved.rounding);
}

}  // namespace
