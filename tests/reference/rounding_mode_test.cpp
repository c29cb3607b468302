// SPDX-License-Identifier: MIT
// The two exports under each of the four rounding modes against the literal
// conversions under the same mode: the library computes with the caller's
// floating-point settings and must reach the literal algorithm's result in
// every one of them, and must leave the mode as it found it. The exports
// answer the dates of the model's table from the table, so the model's search
// is held to the same results twice: on dates beyond the table, through the
// exports, and on every date of the spread, asked for alone.
#include <gtest/gtest.h>

#include <cfenv>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "library/include/selenday.h"
#include "library/model_conversion.h"
#include "tests/reference/support.h"
#include "tests/support/scoped_rounding.h"

namespace reference_test {
namespace {

struct RoundingMode {
  int mode;
  const char* name;
};

constexpr RoundingMode kRoundingModes[] = {{FE_TONEAREST, "ToNearest"},
                                           {FE_UPWARD, "Upward"},
                                           {FE_DOWNWARD, "Downward"},
                                           {FE_TOWARDZERO, "TowardZero"}};

// The five outputs of SolarToLunar; longMonth keeps kUnwritten when the
// conversion leaves it alone.
constexpr uint8_t kUnwritten = 0xEE;
using LunarOutputs = std::tuple<int32_t, int16_t, int16_t, uint8_t, uint8_t>;
using SolarOutputs = std::tuple<int32_t, uint16_t, uint16_t>;

LunarOutputs ExportSolarToLunar(const CivilDate& date) {
  LunarOutputs out{0, 0, 0, 0, kUnwritten};
  SolarToLunar(date.year, static_cast<uint16_t>(date.month), static_cast<uint16_t>(date.day),
               &std::get<0>(out), &std::get<1>(out), &std::get<2>(out), &std::get<3>(out),
               &std::get<4>(out));
  return out;
}

// The model's search alone, as the export would write its answer.
LunarOutputs SearchSolarToLunar(const CivilDate& date) {
  const calendar_unit::LunarDate lunar = selenday::ModelSolarToLunar(
      date.year, date.month, date.day, selenday::ModelPath::kSearchOnly);
  return {lunar.lunarYear, lunar.lunarMonth, lunar.lunarDay, lunar.leapMonth,
          lunar.longMonth.value_or(kUnwritten)};
}

LunarOutputs ReferenceSolarToLunar(const CivilDate& date) {
  LunarOutputs out{0, 0, 0, 0, kUnwritten};
  reference::SolarToLunar(date.year, static_cast<uint16_t>(date.month),
                          static_cast<uint16_t>(date.day), &std::get<0>(out), &std::get<1>(out),
                          &std::get<2>(out), &std::get<3>(out), &std::get<4>(out));
  return out;
}

constexpr SolarOutputs kUnwrittenSolar = {INT32_MIN, 0xEEEE, 0xEEEE};

SolarOutputs ExportLunarToSolar(int32_t year, uint16_t month, int16_t day, uint8_t leap) {
  SolarOutputs out = kUnwrittenSolar;
  LunarToSolar(year, month, day, leap, &std::get<0>(out), &std::get<1>(out), &std::get<2>(out));
  return out;
}

SolarOutputs SearchLunarToSolar(int32_t year, uint16_t month, int16_t day, uint8_t leap) {
  const std::optional<CivilDate> date =
      selenday::ModelLunarToSolar(year, month, day, leap != 0, selenday::ModelPath::kSearchOnly);
  if (!date) return kUnwrittenSolar;
  return {date->year, static_cast<uint16_t>(date->month), static_cast<uint16_t>(date->day)};
}

SolarOutputs ReferenceLunarToSolar(int32_t year, uint16_t month, int16_t day, uint8_t leap) {
  SolarOutputs out = kUnwrittenSolar;
  reference::LunarToSolar(year, month, day, leap, &std::get<0>(out), &std::get<1>(out),
                          &std::get<2>(out));
  return out;
}

// Every 257th day of the accepted range, every day of February 2024, where
// directed rounding once moved lunar dates by whole turns, and every 31st day
// of the twenty years on either side of the model's table, which the exports
// ask the search for.
std::vector<CivilDate> SpreadOfDays() {
  std::vector<CivilDate> dates = EveryNthDay({-2085, 1, 1}, {2298, 12, 31}, 257 * kThinning);
  for (const auto& [first, last, stride] :
       {std::tuple{CivilDate{2024, 2, 1}, CivilDate{2024, 2, 29}, 1},
        std::tuple{CivilDate{-2105, 1, 1}, CivilDate{-2086, 12, 31}, 31},
        std::tuple{CivilDate{2299, 1, 1}, CivilDate{2318, 12, 31}, 31}}) {
    for (const CivilDate& date : EveryNthDay(first, last, stride * kThinning)) {
      dates.push_back(date);
    }
  }
  return dates;
}

void PrintTo(const RoundingMode& mode, std::ostream* out) { *out << mode.name; }

class RoundingModeEquality : public testing::TestWithParam<RoundingMode> {};

TEST_P(RoundingModeEquality, SolarToLunarGivesTheLiteralResultAndKeepsTheMode) {
  const int mode = GetParam().mode;
  const ScopedRounding rounding(mode);
  ASSERT_EQ(std::fegetround(), mode);
  for (const CivilDate& date : SpreadOfDays()) {
    const LunarOutputs fast = ExportSolarToLunar(date);
    ASSERT_EQ(std::fegetround(), mode) << Format(date);
    const LunarOutputs literal = ReferenceSolarToLunar(date);
    ASSERT_EQ(fast, literal) << Format(date);
    const LunarOutputs searched = SearchSolarToLunar(date);
    ASSERT_EQ(std::fegetround(), mode) << Format(date);
    ASSERT_EQ(searched, literal) << "the search alone on " << Format(date);
  }
}

TEST_P(RoundingModeEquality, LunarToSolarGivesTheLiteralResultAndKeepsTheMode) {
  const int mode = GetParam().mode;
  const ScopedRounding rounding(mode);
  // The lunar months of every 8th day of the spread (the literal LunarToSolar
  // is the slowest part), each asked for on its first and its last possible
  // day, as the ordinary and as the leap month.
  const std::vector<CivilDate> days = SpreadOfDays();
  for (std::size_t i = 0; i < days.size(); i += 8) {
    const CivilDate& date = days[i];
    const auto [year, month, day, leap, longMonth] = ReferenceSolarToLunar(date);
    static_cast<void>(day);
    static_cast<void>(longMonth);
    for (const int16_t lunarDay : {int16_t{1}, int16_t{30}}) {
      for (const uint8_t leapRequest : {leap, static_cast<uint8_t>(leap == 0 ? 1 : 0)}) {
        const auto lunarMonth = static_cast<uint16_t>(month);
        const SolarOutputs fast = ExportLunarToSolar(year, lunarMonth, lunarDay, leapRequest);
        ASSERT_EQ(std::fegetround(), mode) << Format(date);
        const SolarOutputs literal = ReferenceLunarToSolar(year, lunarMonth, lunarDay, leapRequest);
        ASSERT_EQ(fast, literal) << year << "/" << month << "/" << lunarDay << " leap "
                                 << int{leapRequest};
        const SolarOutputs searched = SearchLunarToSolar(year, lunarMonth, lunarDay, leapRequest);
        ASSERT_EQ(std::fegetround(), mode) << Format(date);
        ASSERT_EQ(searched, literal) << "the search alone on " << year << "/" << month << "/"
                                     << lunarDay << " leap " << int{leapRequest};
      }
    }
  }
}

std::string ModeName(const testing::TestParamInfo<RoundingMode>& mode) { return mode.param.name; }

INSTANTIATE_TEST_SUITE_P(AllModes, RoundingModeEquality, testing::ValuesIn(kRoundingModes),
                         ModeName);

}  // namespace
}  // namespace reference_test
