// SPDX-License-Identifier: MIT
// Feeds both exports arbitrary arguments of their declared widths.
#include <cstddef>
#include <cstdint>

#include "library/include/selenday.h"
#include "tests/fuzz/fuzz_input.h"

// Reads the arguments of SolarToLunar and then those of LunarToSolar off one input, so the order
// and widths of the Take calls fix the layout of saved inputs: 8 bytes for the first call, then 9.
// Fields past the end read as zero. The results are not compared with anything.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto year = Take<int32_t>(data, size);
  const auto month = Take<uint16_t>(data, size);
  const auto day = Take<uint16_t>(data, size);
  int32_t lunarYear = 0;
  int16_t lunarMonth = 0;
  int16_t lunarDay = 0;
  uint8_t leapMonth = 0;
  uint8_t longMonth = 0;
  SolarToLunar(year, month, day, &lunarYear, &lunarMonth, &lunarDay, &leapMonth, &longMonth);

  const auto askedYear = Take<int32_t>(data, size);
  const auto askedMonth = Take<uint16_t>(data, size);
  const auto askedDay = Take<int16_t>(data, size);
  const auto askedLeap = Take<uint8_t>(data, size);
  int32_t solarYear = 0;
  uint16_t solarMonth = 0;
  uint16_t solarDay = 0;
  LunarToSolar(askedYear, askedMonth, askedDay, askedLeap, &solarYear, &solarMonth, &solarDay);
  return 0;
}
