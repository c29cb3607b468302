// SPDX-License-Identifier: MIT
// Selenday as a host uses it: loaded at run time, called from several
// threads, under whatever floating-point settings the host keeps.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <tuple>
#include <vector>

#include "library/include/selenday.h"
#include "platform/floating_point.h"

namespace {

using LunarResult = std::tuple<int32_t, int16_t, int16_t, uint8_t, uint8_t>;

LunarResult Convert(int32_t year, uint16_t month, uint16_t day) {
  int32_t lunarYear = 0;
  int16_t lunarMonth = 0;
  int16_t lunarDay = 0;
  uint8_t leapMonth = 0;
  uint8_t longMonth = 7;
  SolarToLunar(year, month, day, &lunarYear, &lunarMonth, &lunarDay, &leapMonth, &longMonth);
  return {lunarYear, lunarMonth, lunarDay, leapMonth, longMonth};
}

// Every 7th day of a stretch of years, as (year, month, day).
std::vector<std::tuple<int32_t, uint16_t, uint16_t>> SampleDates(int32_t firstYear, int32_t years) {
  std::vector<std::tuple<int32_t, uint16_t, uint16_t>> dates;
  for (int32_t year = firstYear; year < firstYear + years; ++year) {
    for (uint16_t month = 1; month <= 12; ++month) {
      for (uint16_t day = 1; day <= 28; day += 7) {
        dates.emplace_back(year, month, day);
      }
    }
  }
  return dates;
}

std::vector<LunarResult> ConvertAll(
    const std::vector<std::tuple<int32_t, uint16_t, uint16_t>>& dates) {
  std::vector<LunarResult> results;
  results.reserve(dates.size());
  for (const auto& [year, month, day] : dates) {
    results.push_back(Convert(year, month, day));
  }
  return results;
}

TEST(Selenday, ExportsResolveByName) {
  void* library = dlopen(SELENDAY_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  auto* solarToLunar = reinterpret_cast<SolarToLunarFunction>(dlsym(library, "SolarToLunar"));
  auto* lunarToSolar = reinterpret_cast<LunarToSolarFunction>(dlsym(library, "LunarToSolar"));
  ASSERT_NE(solarToLunar, nullptr);
  ASSERT_NE(lunarToSolar, nullptr);
  EXPECT_EQ(dlsym(library, "MoonSunElongation"), nullptr);

  int32_t year = 0;
  uint16_t month = 0;
  uint16_t day = 0;
  lunarToSolar(2023, 2, 1, 1, &year, &month, &day);
  EXPECT_EQ(std::make_tuple(year, month, day), std::make_tuple(2023, uint16_t{3}, uint16_t{22}));
  dlclose(library);
}

TEST(Selenday, LongMonthAndLeapMonthAreWrittenForLongAndShortMonths) {
  // Every output starts from a value no conversion writes, so that a flag
  // left alone shows; a long and a short month, an ordinary and a leap one.
  struct Case {
    int32_t year;
    uint16_t month;
    uint16_t day;
    uint8_t leapMonth;
    uint8_t longMonth;
  };
  const Case cases[] = {
      {2024, 1, 11, 0, 1},  // 2023/12/1, 30 days
      {2024, 2, 10, 0, 0},  // 2024/1/1, 29 days
      {2023, 3, 22, 1, 0},  // leap 2023/2/1, 29 days
  };
  for (const Case& c : cases) {
    int32_t lunarYear = 0;
    int16_t lunarMonth = 0;
    int16_t lunarDay = 0;
    uint8_t leapMonth = 5;
    uint8_t longMonth = 7;
    SolarToLunar(c.year, c.month, c.day, &lunarYear, &lunarMonth, &lunarDay, &leapMonth,
                 &longMonth);
    EXPECT_EQ(longMonth, c.longMonth) << c.year << "-" << c.month << "-" << c.day;
    EXPECT_EQ(leapMonth, c.leapMonth) << c.year << "-" << c.month << "-" << c.day;
  }
}

TEST(Selenday, LunarToSolarWritesNothingForMonthsOutsideTheYear) {
  for (const uint16_t month : {uint16_t{0}, uint16_t{13}, uint16_t{0xFFFF}}) {
    int32_t year = -1;
    uint16_t solarMonth = 99;
    uint16_t day = 99;
    LunarToSolar(2024, month, 1, 0, &year, &solarMonth, &day);
    EXPECT_EQ(std::make_tuple(year, solarMonth, day),
              std::make_tuple(-1, uint16_t{99}, uint16_t{99}))
        << month;
  }
}

TEST(Selenday, ThreadsConvertingAtOnceGetTheSequentialResults) {
  const auto early = SampleDates(-2000, 40);
  const auto late = SampleDates(1990, 40);
  const auto earlyAlone = ConvertAll(early);
  const auto lateAlone = ConvertAll(late);

  std::vector<LunarResult> earlyTogether;
  std::vector<LunarResult> lateTogether;
  std::thread first([&] { earlyTogether = ConvertAll(early); });
  std::thread second([&] { lateTogether = ConvertAll(late); });
  first.join();
  second.join();
  EXPECT_EQ(earlyTogether, earlyAlone);
  EXPECT_EQ(lateTogether, lateAlone);
}

#ifdef __i386__
// Only 32-bit x86 computes doubles on the x87, whose precision control the
// caller sets; the x86-64 library has no x87 arithmetic at all
// (check_no_x87.sh).
TEST(Selenday, ResultsDoNotDependOnTheX87Precision) {
  using moonsheet::platform::FloatingPointControl;
  const auto dates = SampleDates(1700, 30);
  const auto expected = ConvertAll(dates);
  const FloatingPointControl saved = moonsheet::platform::ReadFloatingPointControl();
  // Precision control bits 8-9: 00 is a 24-bit, 10 a 53-bit, 11 a 64-bit significand.
  for (const uint16_t precision : {0x0000, 0x0200, 0x0300}) {
    moonsheet::platform::WriteFloatingPointControl(
        {static_cast<uint16_t>((saved.x87 & ~0x0300) | precision), saved.sse});
    const auto results = ConvertAll(dates);
    moonsheet::platform::WriteFloatingPointControl(saved);
    EXPECT_EQ(results, expected) << "precision bits " << precision;
  }
}
#endif

}  // namespace
