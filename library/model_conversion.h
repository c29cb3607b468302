// SPDX-License-Identifier: MIT
// The model's two conversions behind the exports SolarToLunar and
// LunarToSolar: from the model's table for the dates it holds, from the
// model's search for every other input. Where the answer comes from is an
// argument, so that a test can hold the search itself to the literal
// algorithm on the table's dates too; the exports always take the table first.
#pragma once

#include <cstdint>
#include <optional>

#include "calendar_unit/civil_calendar.h"
#include "calendar_unit/conversion.h"

namespace selenday {

enum class ModelPath : uint8_t {
  kTableFirst,  // the table for the dates it holds, the search for the rest
  kSearchOnly,  // the search for every date
};

calendar_unit::LunarDate ModelSolarToLunar(int32_t year, int16_t month, int16_t day,
                                           ModelPath path);

std::optional<calendar_unit::CivilDate> ModelLunarToSolar(int32_t lunarYear, int32_t lunarMonth,
                                                          int16_t lunarDay, bool leapMonth,
                                                          ModelPath path);

}  // namespace selenday
