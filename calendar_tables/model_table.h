// SPDX-License-Identifier: MIT
// The model's conversions as tables of its own results (calendar_unit/,
// written by calendar_tables/generator): what SolarToLunar gives for every
// day of the solar years -2085 to 2298, and what LunarToSolar gives for the
// first day of every month of the lunar years -2085 to 2298. Lookups answer
// well-formed dates in that range only and allocate nothing; the caller asks
// the model's search for everything else, so odd inputs keep their results.
#pragma once

#include <cstdint>
#include <optional>

#include "civil_calendar.h"
#include "conversion.h"

namespace calendar_tables {

// The years both tables serve.
inline constexpr int32_t kModelFirstYear = -2085;
inline constexpr int32_t kModelLastYear = 2298;
inline constexpr size_t kModelYearCount = kModelLastYear - kModelFirstYear + 1;

// The solar days, in months: the model's results on consecutive days from
// the month that holds 1 January of kModelFirstYear to the one that holds
// 31 December of kModelLastYear. Within a month the lunar year, month, leap
// flag and longMonth stay the same and the lunar day counts up from 1 (the
// generator checks this for every day). A month is a uint8_t of these fields:
inline constexpr uint32_t kMonthLongBit = 0;      // longMonth: 1 for 30 days, 0 for 29
inline constexpr uint32_t kMonthNumberShift = 1;  // 4 bits: the lunar month
inline constexpr uint32_t kMonthLeapBit = 5;      // a leap month
inline constexpr uint32_t kMonthYearBit = 6;      // the lunar year − the solar year of its
                                                  // first day + 1 (0 or 1)
extern const uint8_t kModelMonths[];
extern const uint32_t kModelMonthCount;
// For each solar year from kModelFirstYear: the month holding its 1 January
// (bits 6 and up) and how many days of that month lie before it (bits 0-5).
inline constexpr uint32_t kYearMonthShift = 6;
extern const uint32_t kModelYearStarts[kModelYearCount];

// For each lunar year from kModelFirstYear, at index 2 × (month − 1) + leap:
// the day LunarToSolar gives for day 1 of that month, as days from 1 January
// of the solar year with the lunar year's number. That day is the year's
// base (the day of its ordinary first month) + 29 × (month − 1) + the delta
// at the index; kNoMonth where LunarToSolar writes nothing.
inline constexpr uint8_t kNoMonth = 0xff;
extern const int16_t kModelMonthBases[kModelYearCount];
extern const uint8_t kModelMonthDeltas[kModelYearCount][24];

// calendar_unit::SolarToLunar of a date of the model's calendar within the
// served years; empty for any other input.
std::optional<calendar_unit::LunarDate> ModelSolarToLunar(int32_t year, int16_t month, int16_t day);

// What calendar_unit::LunarToSolar gives for a lunar year within the served
// years, a month 1 to 12 and a day 1 to 30; empty (the outer optional) for any
// other input.
std::optional<std::optional<calendar_unit::CivilDate>> ModelLunarToSolar(int32_t lunarYear,
                                                                         int32_t month, int16_t day,
                                                                         bool leap);

}  // namespace calendar_tables
