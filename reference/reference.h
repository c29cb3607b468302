// SPDX-License-Identifier: MIT
// The literal algorithm of the conversion library, kept for the tests and the
// benchmarks: every date walk, field search and search stage runs step by
// step as first written, without the shortcuts of calendar_unit (closed-
// form day numbers, skipped step points). It is slow by design. The fast code
// must give the same results, bit for bit, for every input.
//
// The model itself (MoonSunElongation) and the constants and tables of
// calendar_unit (step sizes, thresholds, TermMinutes, TermEpoch, DaysTo1991)
// are shared with the fast code; everything built on them is written anew.
//
// One deliberate difference from the algorithm as first written, which the
// library shares: a day step of the lunation search after which the elongation has
// wrapped around the circle is not taken (see LunationAround).
#pragma once

#include <cstdint>

#include "calendar_unit/civil_calendar.h"
#include "calendar_unit/solar_terms.h"

namespace reference {

using calendar_unit::CivilDate;
using calendar_unit::Instant;

// Length of a month as the day arithmetic counts it: February with the leap
// day, months 13 and above 31 days. Months 1 to 12 and above only.
int16_t MonthLength(int32_t year, int16_t month);

// Day number plus the lengths of months 1 to month - 1, summed month by month
// in a 16-bit running sum.
int16_t DayOfYear(int32_t year, int16_t month, int16_t day);

// date1 - date2 in days: a year-by-year walk with one jump through DaysTo1991.
int32_t DaysBetween(int32_t year1, int16_t month1, int16_t day1, int32_t year2, int16_t month2,
                    int16_t day2);

// instant1 - instant2 in minutes.
int64_t MinutesBetween(int32_t year1, int16_t month1, int16_t day1, int16_t hour1, int16_t minute1,
                       int32_t year2, int16_t month2, int16_t day2, int16_t hour2, int16_t minute2);

// The instant `offset` minutes before the reference, found field by field
// (year, month, day, hour) by comparing candidates with MinutesBetween.
void InstantFromOffset(int32_t referenceYear, int16_t referenceMonth, int16_t referenceDay,
                       int64_t offset, int16_t referenceHour, int16_t referenceMinute,
                       int32_t* year, int16_t* month, int16_t* day, int16_t* hour, int16_t* minute);

// The two sectional terms around the instant and the principal term between.
calendar_unit::SolarTermsAroundResult SolarTermsAround(int32_t year, int16_t month, int16_t day,
                                                       int16_t hour, int16_t minute);

// The civil instant of a model time, truncated toward zero to the minute.
Instant InstantOfModelTime(double t);

// The new moons that open the lunar month holding the date and the next one,
// searched in day, hour and minute steps with the model evaluated at every
// step point.
void LunationAround(int32_t year, int16_t month, int16_t day, Instant* previousNewMoon,
                    Instant* nextNewMoon);

// The two conversions, with the argument types of the library's exports.
// longMonth is written only for months of 29 or 30 days; LunarToSolar writes
// its three outputs together or not at all.
void SolarToLunar(int32_t year, uint16_t month, uint16_t day, int32_t* lunarYear,
                  int16_t* lunarMonth, int16_t* lunarDay, uint8_t* leapMonth, uint8_t* longMonth);
void LunarToSolar(int32_t lunarYear, uint16_t lunarMonth, int16_t lunarDay, uint8_t leapMonth,
                  int32_t* year, uint16_t* month, uint16_t* day);

}  // namespace reference
