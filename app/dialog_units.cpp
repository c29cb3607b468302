// SPDX-License-Identifier: MIT
#include "app/dialog_units.h"

namespace moonsheet {
namespace {

constexpr int32_t kHorizontalUnitsPerBase = 4;
constexpr int32_t kVerticalUnitsPerBase = 8;

}  // namespace

int32_t AverageCharWidth(int32_t lettersWidth) {
  return ScaleUnits(lettersWidth, 1, kBaseUnitLetterCount);
}

// The 64-bit product cannot overflow for two 32-bit factors. The divisor must be positive.
int32_t ScaleUnits(int32_t units, int32_t base, int32_t divisor) {
  const int64_t product = int64_t{units} * base;
  const int64_t half = divisor / 2;
  // Division truncates toward zero, so half takes the product's sign: 7 × 6 / 4 gives 44 / 4 = 11,
  // and -7 gives -11.
  const int64_t rounded = product >= 0 ? (product + half) / divisor : (product - half) / divisor;
  return static_cast<int32_t>(rounded);
}

PixelRect MapDialogRect(const DialogRect& rect, const BaseUnits& base) {
  const int32_t left = ScaleUnits(rect.x, base.width, kHorizontalUnitsPerBase);
  const int32_t top = ScaleUnits(rect.y, base.height, kVerticalUnitsPerBase);
  // With a base width of 6, x 5 and width 5 map to edges 8 and 15: the width is 7, though 5 units
  // alone scale to 8.
  const int32_t right = ScaleUnits(rect.x + rect.width, base.width, kHorizontalUnitsPerBase);
  const int32_t bottom = ScaleUnits(rect.y + rect.height, base.height, kVerticalUnitsPerBase);
  return {left, top, right - left, bottom - top};
}

}  // namespace moonsheet
