// SPDX-License-Identifier: MIT
// Writes what Selenday answers for every solar day of a range of years, one
// line a day, so that two builds of the library can be compared byte for
// byte: `selenday_dump FIRST_YEAR LAST_YEAR OUTPUT_FILE [YEAR_STEP]`, where a
// step takes every YEAR_STEP-th year of the range.
//
// A line holds the solar date, the five outputs of SolarToLunar and, on the
// first day of a lunar month, the solar date that LunarToSolar gives back for
// it; then the status and outputs of SolarToLunarOfficial and, on the first
// day of an official month, the status and solar date of LunarToSolarOfficial
// for it. Outputs start at a sentinel before each call, so an output that a
// call leaves unset shows as such.
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "gregorian/gregorian_days.h"
#include "library/include/selenday.h"

namespace {

constexpr int kUnset = -99;

void DumpOfficialDay(std::FILE* out, int32_t year, uint16_t month, uint16_t day) {
  int32_t lunarYear = kUnset;
  int16_t lunarMonth = kUnset;
  int16_t lunarDay = kUnset;
  uint8_t leapMonth = 0xff;
  uint8_t longMonth = 0xff;
  const int32_t status = SolarToLunarOfficial(year, month, day, &lunarYear, &lunarMonth, &lunarDay,
                                              &leapMonth, &longMonth);
  std::fprintf(out, " official %" PRId32 " %" PRId32 " %d %d %u %u", status, lunarYear, lunarMonth,
               lunarDay, leapMonth, longMonth);
  if (lunarDay == 1) {
    int32_t solarYear = kUnset;
    uint16_t solarMonth = 0;
    uint16_t solarDay = 0;
    const int32_t back = LunarToSolarOfficial(lunarYear, static_cast<uint16_t>(lunarMonth), 1,
                                              leapMonth, &solarYear, &solarMonth, &solarDay);
    std::fprintf(out, " back %" PRId32 " %" PRId32 "-%02u-%02u", back, solarYear, solarMonth,
                 solarDay);
  }
}

void DumpDay(std::FILE* out, int32_t year, uint16_t month, uint16_t day) {
  int32_t lunarYear = kUnset;
  int16_t lunarMonth = kUnset;
  int16_t lunarDay = kUnset;
  uint8_t leapMonth = 0xff;
  uint8_t longMonth = 0xff;
  SolarToLunar(year, month, day, &lunarYear, &lunarMonth, &lunarDay, &leapMonth, &longMonth);
  std::fprintf(out, "%" PRId32 "-%02u-%02u %" PRId32 " %d %d %u %u", year, month, day, lunarYear,
               lunarMonth, lunarDay, leapMonth, longMonth);
  if (lunarDay == 1) {
    int32_t solarYear = kUnset;
    uint16_t solarMonth = 0;
    uint16_t solarDay = 0;
    LunarToSolar(lunarYear, static_cast<uint16_t>(lunarMonth), 1, leapMonth, &solarYear,
                 &solarMonth, &solarDay);
    std::fprintf(out, " back %" PRId32 "-%02u-%02u", solarYear, solarMonth, solarDay);
  }
  DumpOfficialDay(out, year, month, day);
  std::fputc('\n', out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::fprintf(stderr, "usage: %s FIRST_YEAR LAST_YEAR OUTPUT_FILE [YEAR_STEP]\n", argv[0]);
    return 2;
  }
  const auto first = static_cast<int32_t>(std::strtol(argv[1], nullptr, 10));
  const auto last = static_cast<int32_t>(std::strtol(argv[2], nullptr, 10));
  const auto step = argc == 5 ? static_cast<int32_t>(std::strtol(argv[4], nullptr, 10)) : 1;
  if (step < 1) {
    std::fprintf(stderr, "the year step must be positive\n");
    return 2;
  }
  std::FILE* out = std::fopen(argv[3], "wb");
  if (out == nullptr) {
    std::perror(argv[3]);
    return 1;
  }
  for (int32_t year = first; year <= last; year += step) {
    for (int month = 1; month <= 12; ++month) {
      for (int day = 1; day <= gregorian::DaysInMonth(year, month); ++day) {
        DumpDay(out, year, static_cast<uint16_t>(month), static_cast<uint16_t>(day));
      }
    }
  }
  return std::fclose(out) == 0 ? 0 : 1;
}
