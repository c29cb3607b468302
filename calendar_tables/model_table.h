// SPDX-License-Identifier: MIT
// The model's conversions as a table of its own results (calendar_unit/,
// written by calendar_tables/generator): what SolarToLunar gives for every
// day of the solar years the model serves (calendar_limits.h), and what
// LunarToSolar gives for every month of the lunar years of the same numbers.
// Lookups answer well-formed dates in that range only and allocate nothing;
// the caller asks the model's search for everything else, so odd inputs keep
// their results.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "calendar_tables/calendar_limits.h"
#include "calendar_unit/civil_calendar.h"
#include "calendar_unit/conversion.h"

namespace calendar_tables {

// The years both lookups serve.
inline constexpr int32_t kModelFirstYear = LimitsOf(CalendarKind::Model).firstYear;
inline constexpr int32_t kModelLastYear = LimitsOf(CalendarKind::Model).lastYear;
// The table holds the lunar years kModelFirstYear - 1 (whose last months hold
// the first days of kModelFirstYear) to kModelLastYear, one record a year.
inline constexpr int32_t kModelFirstTableYear = kModelFirstYear - 1;
inline constexpr size_t kModelTableYearCount = kModelLastYear - kModelFirstTableYear + 1;

// A lunar year of the model. Its months follow each other without a gap,
// at positions 0 to monthCount - 1. With a leap month L (1 to 12), months
// 1..L sit at positions 0..L-1, the leap month at L and months L+1..12 after
// it; without one, month p + 1 sits at position p. The few months the model
// numbers otherwise are listed as exceptions (ModelMonthName).
struct ModelYear {
  int32_t firstDay;     // the first day of position 0, days from 1 January of the
                        // solar year with the lunar year's number (0 to 127)
  uint32_t longMonths;  // bit p set: the month at position p has 30 days, else 29
  uint32_t leapMonth;   // 0 for none
  uint32_t monthCount;  // 1 to 13
};

// A record is a uint32_t of these fields; EncodeModelYear writes it (the
// generator) and DecodeModelYear is its only reader.
inline constexpr uint32_t kYearLongMonthsShift = 0;   // 13 bits
inline constexpr uint32_t kYearLeapMonthShift = 13;   // 4 bits
inline constexpr uint32_t kYearMonthCountShift = 17;  // 4 bits
inline constexpr uint32_t kYearFirstDayShift = 21;    // 7 bits
inline constexpr uint32_t kYearPositions = 13;

constexpr uint32_t EncodeModelYear(const ModelYear& year) {
  return year.longMonths << kYearLongMonthsShift | year.leapMonth << kYearLeapMonthShift |
         year.monthCount << kYearMonthCountShift |
         static_cast<uint32_t>(year.firstDay) << kYearFirstDayShift;
}

constexpr ModelYear DecodeModelYear(uint32_t record) {
  const auto field = [record](uint32_t shift, uint32_t bits) {
    return (record >> shift) & ((1U << bits) - 1U);
  };
  return ModelYear{static_cast<int32_t>(field(kYearFirstDayShift, 7)),
                   field(kYearLongMonthsShift, kYearPositions), field(kYearLeapMonthShift, 4),
                   field(kYearMonthCountShift, 4)};
}

static_assert(DecodeModelYear(EncodeModelYear({127, 0x1fff, 12, 13})).firstDay == 127);
static_assert(DecodeModelYear(EncodeModelYear({127, 0x1fff, 12, 13})).longMonths == 0x1fff);
static_assert(DecodeModelYear(EncodeModelYear({127, 0x1fff, 12, 13})).leapMonth == 12);
static_assert(DecodeModelYear(EncodeModelYear({127, 0x1fff, 12, 13})).monthCount == 13);

// A month the model numbers otherwise than its position says.
struct ModelMonthName {
  int32_t lunarYear;
  uint8_t position;
  uint8_t month;  // 1 to 12
  uint8_t leap;   // 1 for a leap month
};

// A table: records of the lunar years from kModelFirstTableYear, and the
// exceptions in order of year and position.
struct ModelTable {
  const uint32_t* years;  // kModelTableYearCount records
  const ModelMonthName* names;
  size_t nameCount;
};

// The committed table, generated: model_table_data.cpp.
extern const ModelTable kModelTable;

// calendar_unit::SolarToLunar of a date of the model's calendar within the
// served years, from the table; empty for any other input.
std::optional<calendar_unit::LunarDate> ModelSolarToLunarIn(const ModelTable& table, int32_t year,
                                                            int16_t month, int16_t day);

// What calendar_unit::LunarToSolar gives for a lunar year within the served
// years, a month 1 to 12 and a day 1 to 30, from the table; empty (the outer
// optional) for any other input.
std::optional<std::optional<calendar_unit::CivilDate>> ModelLunarToSolarIn(const ModelTable& table,
                                                                           int32_t lunarYear,
                                                                           int32_t month,
                                                                           int16_t day, bool leap);

// The same from the committed table.
inline std::optional<calendar_unit::LunarDate> ModelSolarToLunar(int32_t year, int16_t month,
                                                                 int16_t day) {
  return ModelSolarToLunarIn(kModelTable, year, month, day);
}

inline std::optional<std::optional<calendar_unit::CivilDate>> ModelLunarToSolar(int32_t lunarYear,
                                                                                int32_t month,
                                                                                int16_t day,
                                                                                bool leap) {
  return ModelLunarToSolarIn(kModelTable, lunarYear, month, day, leap);
}

}  // namespace calendar_tables
