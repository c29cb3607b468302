// SPDX-License-Identifier: MIT
#include "app/integer_scan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace moonsheet {
namespace {

struct ScanCase {
  // Becomes the test's name suffix through the generator at the end of the suite, so it must be
  // unique among the cases and hold only characters GoogleTest accepts, without spaces or hyphens.
  const char* name;
  std::string text;
  // Empty when the text must give no number, which is distinct from reading 0: "0x10" expects 0
  // because reading stops at the x, while "abc" expects nothing.
  std::optional<int32_t> expected;
};

class ScanInt32Test : public testing::TestWithParam<ScanCase> {};

TEST_P(ScanInt32Test, ReadsLikePercentD) {
  EXPECT_EQ(ScanInt32(GetParam().text), GetParam().expected);
}

// Both limits must be read exactly; one step past either, 2147483648 or -2147483649, must give no
// number rather than a wrapped or clamped one.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// The cases built with std::string straddle the 63-character cut: 61 spaces leave room for two
// digits, so "2011" reads as 20, and 63 zeros hide the 7, giving 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScanInt32Test,
    testing::Values(
        ScanCase{"Plain", "2011", 2011}, ScanCase{"LeadingZeros", "02011", 2011},
        ScanCase{"LeadingSpaces", "   2011", 2011},
        ScanCase{"LeadingTabAndLineFeed", "\t\n2011", 2011},
        ScanCase{"TrailingGarbage", "2015년", 2015},
        ScanCase{"SecondNumberIgnored", "2011 2012", 2011}, ScanCase{"HexReadAsZero", "0x10", 0},
        ScanCase{"Plus", "+7", 7}, ScanCase{"Minus", "-5", -5},
        ScanCase{"Largest", "2147483647", kMax}, ScanCase{"Smallest", "-2147483648", kMin},
        ScanCase{"Empty", "", std::nullopt}, ScanCase{"OnlySpaces", "    ", std::nullopt},
        ScanCase{"Letters", "abc", std::nullopt}, ScanCase{"LoneSign", "-", std::nullopt},
        ScanCase{"TwoSigns", "+-5", std::nullopt}, ScanCase{"SpaceAfterSign", "- 5", std::nullopt},
        ScanCase{"FullWidthDigits", "２０１１", std::nullopt},
        ScanCase{"OneTooLarge", "2147483648", std::nullopt},
        ScanCase{"OneTooSmall", "-2147483649", std::nullopt},
        ScanCase{"TenDigits", "9999999999", std::nullopt},
        ScanCase{"ManyDigits", "123456789012345678901234567890", std::nullopt},
        // Only 63 characters are read: the digits after the cut do not count.
        ScanCase{"DigitsAfterTheCut", std::string(63, ' ') + "1", std::nullopt},
        ScanCase{"NumberCutShort", std::string(61, ' ') + "2011", 20},
        ScanCase{"LeadingZerosUpToTheCut", std::string(63, '0') + "7", 0}),
    [](const testing::TestParamInfo<ScanCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace moonsheet
