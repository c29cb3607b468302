// SPDX-License-Identifier: MIT
// The exported surface of Selenday: two C functions over the conversion
// algorithm. Nothing else leaves the library.
#define SELENDAY_BUILDING_LIBRARY
#include "selenday.h"

#include "conversion.h"

#ifdef _WIN32
// The module description that Windows tools show beside the version
// information; kept in the image although no code reads it.
[[gnu::used]] static const char kModuleDescription[] = "Calculate date between Solar and Lunar";
#endif

extern "C" {

SELENDAY_API void SELENDAY_CALL SolarToLunar(int32_t year, uint16_t month, uint16_t day,
                                             int32_t* lunarYear, int16_t* lunarMonth,
                                             int16_t* lunarDay, uint8_t* leapMonth,
                                             uint8_t* longMonth) {
  // The calendar arithmetic reads the 16-bit fields as signed.
  const calendar_unit::LunarDate date =
      calendar_unit::SolarToLunar(year, static_cast<int16_t>(month), static_cast<int16_t>(day));
  *lunarYear = date.lunarYear;
  *lunarMonth = date.lunarMonth;
  *lunarDay = date.lunarDay;
  *leapMonth = date.leapMonth;
  if (date.longMonth) {
    *longMonth = *date.longMonth;
  }
}

SELENDAY_API void SELENDAY_CALL LunarToSolar(int32_t lunarYear, uint16_t lunarMonth,
                                             int16_t lunarDay, uint8_t leapMonth, int32_t* year,
                                             uint16_t* month, uint16_t* day) {
  const auto date = calendar_unit::LunarToSolar(lunarYear, lunarMonth, lunarDay, leapMonth != 0);
  if (date) {
    *year = date->year;
    *month = static_cast<uint16_t>(date->month);
    *day = static_cast<uint16_t>(date->day);
  }
}

}  // extern "C"
