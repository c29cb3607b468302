// SPDX-License-Identifier: MIT
// SolarToLunar and LunarToSolar of calendar_unit against the literal
// conversions, which run the whole chain step by step.
#include <gtest/gtest.h>

#include "calendar_unit/conversion.h"
#include "tests/reference/support.h"

namespace reference_test {
namespace {

// longMonth as the literal conversion leaves it: empty when not written.
constexpr uint8_t kUnwritten = 0xEE;

calendar_unit::LunarDate ReferenceSolarToLunar(const CivilDate& date) {
  calendar_unit::LunarDate lunar{};
  uint8_t longMonth = kUnwritten;
  reference::SolarToLunar(date.year, static_cast<uint16_t>(date.month),
                          static_cast<uint16_t>(date.day), &lunar.lunarYear, &lunar.lunarMonth,
                          &lunar.lunarDay, &lunar.leapMonth, &longMonth);
  if (longMonth != kUnwritten) {
    lunar.longMonth = longMonth;
  }
  return lunar;
}

std::string Format(const calendar_unit::LunarDate& lunar) {
  return std::to_string(lunar.lunarYear) + "/" + std::to_string(lunar.lunarMonth) + "/" +
         std::to_string(lunar.lunarDay) + (lunar.leapMonth != 0 ? " leap" : "") +
         (lunar.longMonth ? (*lunar.longMonth != 0 ? " long" : " short") : " unwritten");
}

void ExpectSameLunarDate(const CivilDate& date) {
  const calendar_unit::LunarDate fast =
      calendar_unit::SolarToLunar(date.year, date.month, date.day);
  const calendar_unit::LunarDate literal = ReferenceSolarToLunar(date);
  ASSERT_EQ(Format(fast), Format(literal)) << reference_test::Format(date);
}

// A block of solar years and the stride through its days.
struct Block {
  int32_t firstYear;
  int32_t lastYear;
  int stride;
};

void PrintTo(const Block& block, std::ostream* out) {
  *out << block.firstYear << ".." << block.lastYear << " every " << block.stride;
}

class SolarToLunarEquality : public testing::TestWithParam<Block> {};

TEST_P(SolarToLunarEquality, SameLunarDateOnEveryDateOfTheBlock) {
  const Block& block = GetParam();
  for (const CivilDate& date :
       EveryNthDay({block.firstYear, 1, 1}, {block.lastYear, 12, 31}, block.stride * kThinning)) {
    ExpectSameLunarDate(date);
  }
}

// Every day of 1900 to 2100 in blocks of 25 years.
std::vector<Block> EveryDay1900To2100() {
  std::vector<Block> blocks;
  for (int32_t year = 1900; year <= 2100; year += 25) {
    blocks.push_back({year, std::min(year + 24, 2100), 1});
  }
  return blocks;
}

// Every 13th day of -2085 to 2298 in blocks of 400 years.
std::vector<Block> Every13thDayOfTheAcceptedRange() {
  std::vector<Block> blocks;
  for (int32_t year = -2085; year <= 2298; year += 400) {
    blocks.push_back({year, std::min(year + 399, 2298), 13});
  }
  return blocks;
}

// A year in a test name: m for the minus sign. Appended piece by piece:
// GCC 12 warns wrongly (-Wrestrict) about "m" + std::string in a release build.
void AppendYear(std::string& name, int32_t year) {
  if (year < 0) {
    name += 'm';
  }
  name += std::to_string(year < 0 ? -int64_t{year} : int64_t{year});
}

std::string BlockName(const testing::TestParamInfo<Block>& info) {
  std::string name;
  AppendYear(name, info.param.firstYear);
  name += '_';
  AppendYear(name, info.param.lastYear);
  return name;
}

INSTANTIATE_TEST_SUITE_P(EveryDay, SolarToLunarEquality, testing::ValuesIn(EveryDay1900To2100()),
                         BlockName);
INSTANTIATE_TEST_SUITE_P(Every13thDay, SolarToLunarEquality,
                         testing::ValuesIn(Every13thDayOfTheAcceptedRange()), BlockName);

TEST(SolarToLunarEqualityOutOfRange, FieldsOutsideTheirRanges) {
  // The host passes 29 February of year 0 (a common year); the others are
  // outside the contract but must still agree.
  const CivilDate dates[] = {{0, 2, 29},    {2023, 2, 29}, {2024, 4, 31},  {2024, 13, 1},
                             {2024, 0, 15}, {2024, 2, 0},  {2024, 12, 32}, {1985, 1, 0}};
  for (const CivilDate& date : dates) {
    ExpectSameLunarDate(date);
  }
}

// The solar date of a lunar date, or nothing when no output was written.
std::optional<CivilDate> ReferenceLunarToSolar(int32_t lunarYear, int32_t lunarMonth,
                                               int16_t lunarDay, bool leapMonth) {
  constexpr uint16_t kUnwrittenField = 0xEEEE;
  int32_t year = INT32_MIN;
  uint16_t month = kUnwrittenField;
  uint16_t day = kUnwrittenField;
  reference::LunarToSolar(lunarYear, static_cast<uint16_t>(lunarMonth), lunarDay, leapMonth ? 1 : 0,
                          &year, &month, &day);
  if (year == INT32_MIN && month == kUnwrittenField && day == kUnwrittenField) {
    return std::nullopt;
  }
  return CivilDate{year, static_cast<int16_t>(month), static_cast<int16_t>(day)};
}

std::string Format(const std::optional<CivilDate>& date) {
  return date ? reference_test::Format(*date) : "unwritten";
}

void ExpectSameSolarDate(int32_t lunarYear, int32_t lunarMonth, int16_t lunarDay, bool leap) {
  const std::optional<CivilDate> fast =
      calendar_unit::LunarToSolar(lunarYear, lunarMonth, lunarDay, leap);
  const std::optional<CivilDate> literal =
      ReferenceLunarToSolar(lunarYear, lunarMonth, lunarDay, leap);
  ASSERT_EQ(Format(fast), Format(literal))
      << lunarYear << "/" << lunarMonth << "/" << lunarDay << (leap ? " leap" : "");
}

TEST(LunarToSolarEquality, EveryFirstLunarDayFrom1900To2100AndTheLeapRequests) {
  // Every lunar month that begins from 1900 to 2100, requested as it is, with
  // the other leap flag, and on its last possible day (which counts on into
  // the next month when the month is short).
  int month = 0;
  for (const CivilDate& date : EveryNthDay({1900, 1, 1}, {2100, 12, 31}, 1)) {
    const calendar_unit::LunarDate lunar =
        calendar_unit::SolarToLunar(date.year, date.month, date.day);
    if (lunar.lunarDay != 1 || month++ % kThinning != 0) {
      continue;
    }
    const bool leap = lunar.leapMonth != 0;
    ExpectSameSolarDate(lunar.lunarYear, lunar.lunarMonth, 1, leap);
    ExpectSameSolarDate(lunar.lunarYear, lunar.lunarMonth, 1, !leap);
    ExpectSameSolarDate(lunar.lunarYear, lunar.lunarMonth, 30, leap);
  }
}

TEST(LunarToSolarEquality, MonthsOutOfRangeAndDaysCountedOn) {
  for (const int32_t year : {-2085, 1000, 1984, 2023, 2024, 2298}) {
    for (const int32_t month : {0, 13, 1, 12}) {
      for (const int16_t day : {int16_t{0}, int16_t{1}, int16_t{31}, int16_t{400}}) {
        ExpectSameSolarDate(year, month, day, false);
        ExpectSameSolarDate(year, month, day, true);
      }
    }
  }
}

}  // namespace
}  // namespace reference_test
