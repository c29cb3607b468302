// SPDX-License-Identifier: MIT
// The two lengths of a lunar month bracket the mean synodic month, and a long
// month is a short one and a day: the tables store a month's length as the
// short length plus a one-bit flag.
#include "gregorian/lunar_month.h"

#include <gtest/gtest.h>

namespace gregorian {
namespace {

// The mean synodic month, new moon to new moon, in days (29 d 12 h 44 min
// 2.9 s, the astronomical almanacs' figure for the epoch J2000).
constexpr double kMeanSynodicMonthDays = 29.530589;

TEST(LunarMonth, LengthsAreTheWholeDaysAroundTheMeanSynodicMonth) {
  EXPECT_LT(kShortLunarMonthDays, kMeanSynodicMonthDays);
  EXPECT_GT(kLongLunarMonthDays, kMeanSynodicMonthDays);
  EXPECT_EQ(kLongLunarMonthDays - kShortLunarMonthDays, 1);
}

}  // namespace
}  // namespace gregorian
