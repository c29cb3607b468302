// SPDX-License-Identifier: MIT
// The official Korean lunisolar calendar as a table of the engine's own results
// (official_calendar/, computed by calendar_tables/generator): the months of
// the lunar years that meet the solar years the official calendar serves
// (calendar_limits.h), and the civil day of each solar term in those years.
// Lookups allocate nothing and need neither libnova nor ERFA.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "calendar_tables/calendar_limits.h"

namespace calendar_tables {

// The solar years the table serves, and their days (days from 1970-01-01).
inline constexpr int32_t kOfficialFirstSolarYear = LimitsOf(CalendarKind::Official).firstYear;
inline constexpr int32_t kOfficialLastSolarYear = LimitsOf(CalendarKind::Official).lastYear;

// One lunar year of the table. Its months sit at positions 0 to 12 in order:
// with a leap month L (1 to 12), months 1..L at positions 0..L-1, the leap
// month at L and months L+1..12 at L+1..12; without one, months 1..12 at
// positions 0..11. The first and last years of the table hold only the
// positions firstPosition .. firstPosition + positionCount - 1.
struct OfficialYear {
  int32_t firstDay;     // the first day of position firstPosition, days from 1970-01-01
  uint16_t longMonths;  // bit p set: the month at position p has 30 days, else 29
  uint8_t leapMonth;    // the number of the leap month, 0 for none
  uint8_t firstPosition;
  uint8_t positionCount;
};

// The table itself, generated: official_table_data.cpp.
extern const int32_t kOfficialFirstLunarYear;  // the lunar year of kOfficialYears[0]
extern const OfficialYear kOfficialYears[];
extern const uint32_t kOfficialYearCount;
// kOfficialTermDays[year - kOfficialFirstSolarYear][k] is the day of the month
// of the k-th solar term of that solar year in date order, which falls in month
// k / 2 + 1: Lesser Cold (소한) first, the winter solstice (동지) last.
extern const uint8_t kOfficialTermDays[][24];

// A month of the official calendar.
struct OfficialMonth {
  int32_t lunarYear;
  int16_t month;  // 1 to 12
  bool leap;
  int32_t firstDay;  // days from 1970-01-01
  int16_t length;    // 29 or 30
  friend bool operator==(const OfficialMonth&, const OfficialMonth&) = default;
};

// The month that holds the day (days from 1970-01-01); empty for a day outside
// the table's months.
std::optional<OfficialMonth> OfficialMonthHolding(int64_t day);

// Why a lunar month is not in the table.
enum class MonthLookup : uint8_t {
  kFound,
  kMonthOutOfRange,  // the month is not 1 to 12
  kNoSuchLeapMonth,  // the year has no leap month of that number
  kOutsideTable,     // the lunar year or month lies outside the table
};

struct OfficialMonthResult {
  MonthLookup status;
  OfficialMonth month;  // meaningful when status is kFound
};

// The month of a lunar year with that number (the leap month when `leap`).
OfficialMonthResult OfficialMonthOf(int32_t lunarYear, int32_t month, bool leap);

// Every month whose days meet the solar years firstYear to lastYear, in order;
// both within kOfficialFirstSolarYear..kOfficialLastSolarYear, else empty.
std::vector<OfficialMonth> OfficialMonthsCovering(int32_t firstYear, int32_t lastYear);

// One of the 24 solar terms: index 0 is the Start of Spring (입춘, sun at
// 315°), each next index 15° further, up to 23, Greater Cold (대한, 300°).
struct OfficialTermDay {
  int16_t index;
  int32_t day;  // days from 1970-01-01
  friend bool operator==(const OfficialTermDay&, const OfficialTermDay&) = default;
};

// The 24 solar terms of a solar year in date order; empty outside the served years.
std::optional<std::array<OfficialTermDay, 24>> OfficialTermsOfYear(int32_t year);

}  // namespace calendar_tables
