// SPDX-License-Identifier: MIT
// Dialog template 310: the main dialog's controls, their ids and their places
// in dialog units. Dialog units scale with the dialog's font: a horizontal
// unit is a quarter of the font's average character width, a vertical unit an
// eighth of its character height.
#pragma once

#include <array>
#include <cstdint>

namespace moonsheet {

// Control ids; IDOK is the framework's id of the default button.
inline constexpr int32_t kIdGenerate = 1;      // IDOK, the generate button
inline constexpr int32_t kIdStartYear = 1000;  // first solar year
inline constexpr int32_t kIdEndYear = 1001;    // last solar year
inline constexpr int32_t kIdHelp = 1002;       // help button
inline constexpr int32_t kIdMessage = 1003;    // message area
inline constexpr int32_t kIdNone = -1;         // labels have no id

// A rectangle in dialog units: left, top, width, height.
struct DialogRect {
  int32_t x;
  int32_t y;
  int32_t width;
  int32_t height;
};

enum class ControlKind { DefaultButton, Button, YearField, Label, MessageArea };

struct ControlTemplate {
  int32_t id;
  ControlKind kind;
  DialogRect rect;
};

// The dialog's client area.
inline constexpr int32_t kDialogWidthUnits = 345;
inline constexpr int32_t kDialogHeightUnits = 176;
// The dialog font of the template, in points.
inline constexpr int32_t kDialogFontPoints = 8;

// The controls in template order, which is also the order of the Tab key
// (the labels and the message area take no focus). The two labels follow the
// year fields; their texts are in dialog_texts.h in the same order.
inline constexpr std::array<ControlTemplate, 7> kDialogControls{{
    {kIdGenerate, ControlKind::DefaultButton, {109, 156, 51, 13}},
    {kIdStartYear, ControlKind::YearField, {189, 106, 51, 13}},
    {kIdEndYear, ControlKind::YearField, {189, 133, 51, 13}},
    {kIdNone, ControlKind::Label, {107, 109, 72, 13}},  // first-year label
    {kIdNone, ControlKind::Label, {105, 136, 76, 13}},  // last-year label
    {kIdHelp, ControlKind::Button, {185, 156, 51, 13}},
    {kIdMessage, ControlKind::MessageArea, {7, 16, 328, 84}},
}};

// The year fields hand at most this many characters to the integer scan.
inline constexpr std::size_t kMaxScannedChars = 63;

}  // namespace moonsheet
