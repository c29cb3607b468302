// SPDX-License-Identifier: MIT
#include "library/model_conversion.h"

#include "calendar_tables/model_table.h"

namespace selenday {

// An empty table result only means that the table has no answer, so the search takes over. The
// search yields a date for every input, hence no optional here.
calendar_unit::LunarDate ModelSolarToLunar(int32_t year, int16_t month, int16_t day,
                                           ModelPath path) {
  if (path == ModelPath::kTableFirst) {
    if (const auto tabled = calendar_tables::ModelSolarToLunar(year, month, day)) {
      return *tabled;
    }
  }
  return calendar_unit::SolarToLunar(year, month, day);
}

// An empty table result is not yet a refusal: the search decides. Only its empty result reaches
// the caller, as a lunar date without a solar day.
std::optional<calendar_unit::CivilDate> ModelLunarToSolar(int32_t lunarYear, int32_t lunarMonth,
                                                          int16_t lunarDay, bool leapMonth,
                                                          ModelPath path) {
  if (path == ModelPath::kTableFirst) {
    if (const auto tabled =
            calendar_tables::ModelLunarToSolar(lunarYear, lunarMonth, lunarDay, leapMonth)) {
      return *tabled;
    }
  }
  return calendar_unit::LunarToSolar(lunarYear, lunarMonth, lunarDay, leapMonth);
}

}  // namespace selenday
