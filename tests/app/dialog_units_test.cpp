// SPDX-License-Identifier: MIT
#include "app/dialog_units.h"

#include <gtest/gtest.h>

#include <string_view>

namespace moonsheet {
namespace {

TEST(DialogUnitsTest, AverageWidthOfTheLettersIsRounded) {
  EXPECT_EQ(AverageCharWidth(52 * 6), 6);
  EXPECT_EQ(AverageCharWidth(52 * 6 + 25), 6);  // 6.48
  EXPECT_EQ(AverageCharWidth(52 * 6 + 26), 7);  // 6.5
  EXPECT_EQ(std::string_view(kBaseUnitLetters).size(),
            static_cast<std::size_t>(kBaseUnitLetterCount));
}

TEST(DialogUnitsTest, ScaleRoundsHalvesAwayFromZero) {
  EXPECT_EQ(ScaleUnits(109, 6, 4), 164);   // 163.5
  EXPECT_EQ(ScaleUnits(107, 6, 4), 161);   // 160.5
  EXPECT_EQ(ScaleUnits(106, 13, 8), 172);  // 172.25
  EXPECT_EQ(ScaleUnits(-109, 6, 4), -164);
  EXPECT_EQ(ScaleUnits(0, 13, 8), 0);
}

TEST(DialogUnitsTest, RectanglesAreMappedByTheirEdges) {
  // Base units 6 by 13: the generate button at 109, 156, 51, 13.
  // Left 163.5 -> 164, right 240; top 253.5 -> 254, bottom 274.625 -> 275.
  const PixelRect button = MapDialogRect({109, 156, 51, 13}, {6, 13});
  EXPECT_EQ(button.x, 164);
  EXPECT_EQ(button.y, 254);
  EXPECT_EQ(button.width, 76);
  EXPECT_EQ(button.height, 21);
  // The same width elsewhere maps to a different pixel width when the left
  // edge rounds differently: adjacent rectangles never overlap or part.
  const PixelRect left = MapDialogRect({0, 0, 51, 13}, {6, 13});
  const PixelRect right = MapDialogRect({51, 0, 51, 13}, {6, 13});
  EXPECT_EQ(left.x + left.width, right.x);
  EXPECT_EQ(left.width, 77);   // 0 .. 76.5 -> 77
  EXPECT_EQ(right.width, 76);  // 77 .. 153
}

}  // namespace
}  // namespace moonsheet
