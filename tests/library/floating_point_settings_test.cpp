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
#include "platform/floating_point.h"

namespace {

#ifdef MOONSHEET_X86
using moonsheet::platform::FloatingPointControl;
using moonsheet::platform::ReadFloatingPointControl;
using moonsheet::platform::WriteFloatingPointControl;

// x87: every exception masked, 24-bit precision (bits 8-9 = 00), rounding
// upward (bits 10-11 = 10). MXCSR: every exception masked, rounding downward
// (bits 13-14 = 01), flush-to-zero (bit 15) and denormals-are-zero (bit 6).
constexpr FloatingPointControl kHostControl = {0x083F, 0xBFC0};
// The low six MXCSR bits are sticky status flags that any inexact operation sets.
constexpr uint32_t kMxcsrStatus = 0x3F;
#endif

struct Settings {
  int rounding;
#ifdef MOONSHEET_X86
  FloatingPointControl control;
#endif
  bool operator==(const Settings&) const = default;
};

Settings Current() {
#ifdef MOONSHEET_X86
  FloatingPointControl control = ReadFloatingPointControl();
  control.sse &= ~kMxcsrStatus;
  return {std::fegetround(), control};
#else
  return {std::fegetround()};
#endif
}

void PrintTo(const Settings& settings, std::ostream* out) {
  *out << "rounding " << settings.rounding;
#ifdef MOONSHEET_X86
  *out << std::hex << " x87 " << settings.control.x87 << " mxcsr " << settings.control.sse;
#endif
}

TEST(SelendayFloatingPointSettings, LoadingAndCallingLeaveTheHostsSettingsAlone) {
  const Settings saved = Current();
#ifdef MOONSHEET_X86
  WriteFloatingPointControl(kHostControl);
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

#ifdef MOONSHEET_X86
  WriteFloatingPointControl(saved.control);
#endif
  std::fesetround(saved.rounding);
}

}  // namespace
