// SPDX-License-Identifier: MIT
// The two exports against the literal conversions on the same arguments and
// under the same rounding mode: any difference in any output, written or
// left alone, aborts. Years stay near the accepted range, where the literal
// algorithm answers in milliseconds; the other fields take any value of
// their types' small neighbourhoods, out-of-range ones included.
#include <cfenv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "library/include/selenday.h"
#include "reference/reference.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

// A value of [low, low + span) from any raw one.
int32_t Within(uint32_t raw, int32_t low, uint32_t span) {
  return low + static_cast<int32_t>(raw % span);
}

constexpr int kRoundingModes[] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
// The accepted years -2085 to 2298 and a century beyond either end.
constexpr int32_t kFirstYear = -2185;
constexpr uint32_t kYearSpan = 2398 - kFirstYear + 1;

// Outputs start from the same sentinels, so that "left alone" compares too.
constexpr uint8_t kUnwritten8 = 0xEE;
constexpr uint16_t kUnwritten16 = 0xEEEE;

void Fail(const char* what, int32_t year, int32_t month, int32_t day) {
  std::fprintf(stderr, "%s differs from the literal algorithm for %d-%d-%d\n", what, year, month,
               day);
  std::abort();
}

void CompareSolarToLunar(int32_t year, uint16_t month, uint16_t day) {
  int32_t years[2] = {INT32_MIN, INT32_MIN};
  int16_t months[2] = {-1, -1};
  int16_t days[2] = {-1, -1};
  uint8_t leaps[2] = {kUnwritten8, kUnwritten8};
  uint8_t longs[2] = {kUnwritten8, kUnwritten8};
  SolarToLunar(year, month, day, &years[0], &months[0], &days[0], &leaps[0], &longs[0]);
  reference::SolarToLunar(year, month, day, &years[1], &months[1], &days[1], &leaps[1], &longs[1]);
  if (years[0] != years[1] || months[0] != months[1] || days[0] != days[1] ||
      leaps[0] != leaps[1] || longs[0] != longs[1]) {
    Fail("SolarToLunar", year, month, day);
  }
}

void CompareLunarToSolar(int32_t year, uint16_t month, int16_t day, uint8_t leap) {
  int32_t years[2] = {INT32_MIN, INT32_MIN};
  uint16_t months[2] = {kUnwritten16, kUnwritten16};
  uint16_t days[2] = {kUnwritten16, kUnwritten16};
  LunarToSolar(year, month, day, leap, &years[0], &months[0], &days[0]);
  reference::LunarToSolar(year, month, day, leap, &years[1], &months[1], &days[1]);
  if (years[0] != years[1] || months[0] != months[1] || days[0] != days[1]) {
    Fail("LunarToSolar", year, month, day);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int mode = kRoundingModes[Take<uint8_t>(data, size) % 4];
  const int32_t year = Within(Take<uint32_t>(data, size), kFirstYear, kYearSpan);
  const auto month = static_cast<uint16_t>(Within(Take<uint8_t>(data, size), 0, 15));
  const auto day = static_cast<uint16_t>(Within(Take<uint8_t>(data, size), 0, 34));
  const int32_t lunarYear = Within(Take<uint32_t>(data, size), kFirstYear, kYearSpan);
  const auto lunarMonth = static_cast<uint16_t>(Within(Take<uint8_t>(data, size), 0, 14));
  const auto lunarDay = static_cast<int16_t>(Within(Take<uint8_t>(data, size), -2, 36));
  const auto leap = static_cast<uint8_t>(Take<uint8_t>(data, size) % 3);

  const int saved = std::fegetround();
  std::fesetround(mode);
  CompareSolarToLunar(year, month, day);
  CompareLunarToSolar(lunarYear, lunarMonth, lunarDay, leap);
  const int after = std::fegetround();
  std::fesetround(saved);
  if (after != mode) {
    std::fprintf(stderr, "the rounding mode changed in a call\n");
    std::abort();
  }
  return 0;
}
