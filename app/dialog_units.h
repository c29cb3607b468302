// SPDX-License-Identifier: MIT
// Dialog units to pixels. A dialog's base units come from its font: the
// horizontal one is the average width of the Latin letters, the vertical one
// the character height. A horizontal dialog unit is a quarter of the first,
// a vertical one an eighth of the second.
#pragma once

#include <cstdint>

#include "app/dialog_template.h"

namespace moonsheet {

struct BaseUnits {
  int32_t width;   // average character width, pixels
  int32_t height;  // character height, pixels
};

struct PixelRect {
  int32_t x;
  int32_t y;
  int32_t width;
  int32_t height;
};

// The letters whose mean width is the horizontal base unit.
inline constexpr char kBaseUnitLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
inline constexpr int32_t kBaseUnitLetterCount = 52;

// The horizontal base unit from the width of the 52 letters, rounded.
int32_t AverageCharWidth(int32_t lettersWidth);

// units × base / divisor, rounded to nearest with halves away from zero.
int32_t ScaleUnits(int32_t units, int32_t base, int32_t divisor);

// Maps a rectangle by its edges, so adjacent controls stay adjacent and a
// width is the difference of two mapped edges.
PixelRect MapDialogRect(const DialogRect& rect, const BaseUnits& base);

}  // namespace moonsheet
