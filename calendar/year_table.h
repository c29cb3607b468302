// SPDX-License-Identifier: MIT
// The days of one solar year and their lunar dates, and the rule that picks
// the days that become events.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace moonsheet {

// What SolarToLunar writes through its five out-parameters.
struct LunarOutputs {
  int32_t lunarYear = 0;
  int16_t lunarMonth = 0;
  int16_t lunarDay = 0;
  uint8_t leapMonth = 0;
  uint8_t longMonth = 0;  // 1: the lunar month has 30 days, 0: 29
};

// One solar day and its lunar date.
struct DayRecord {
  int32_t solarYear = 0;
  int16_t solarMonth = 0;  // 1 to 12
  int16_t solarDay = 0;    // 1 to 31
  int32_t lunarYear = 0;   // low 16 bits of the library's year, sign-extended; never written out
  int16_t lunarMonth = 0;  // 1 to 12
  int16_t lunarDay = 0;    // 1 to 30; 0: the entry holds no day of the current year
  uint8_t longMonth = 0;   // 1: the lunar month has 30 days, 0: 29
};

// The record of the solar date from what the library returned for it. The
// leap-month flag is dropped: a leap month's days read like its namesake's.
constexpr DayRecord MakeDayRecord(int32_t year, int16_t month, int16_t day,
                                  const LunarOutputs& lunar) {
  return DayRecord{year,
                   month,
                   day,
                   static_cast<int16_t>(lunar.lunarYear),  // keeps the low 16 bits
                   lunar.lunarMonth,
                   lunar.lunarDay,
                   lunar.longMonth};
}

// A lunar month yields its days 1, 5, 10, 15, 20 and 25 and its last day: day
// 30 whenever it exists, day 29 only in a month of 29 days. Day 0 yields none.
constexpr bool YieldsEvent(const DayRecord& record) {
  const int16_t day = record.lunarDay;
  return day != 0 && (day % 5 == 0 || day == 1 || (day == 29 && record.longMonth == 0));
}

inline constexpr std::size_t kYearTableSize = 366;

// One solar year at a time: entry i holds the (i+1)-th day of the year. The
// table is cleared once per command; between years only the lunar days are
// reset, so the 366th entry of a common year keeps an older year's fields but
// never yields an event.
struct YearTable {
  std::array<DayRecord, kYearTableSize> entries{};
  std::size_t fillPosition = 0;
};

// Sets every field of every entry to zero and the fill position to 0.
void ClearYearTable(YearTable& table);

// Stores the record at the fill position and advances it.
void AppendDay(YearTable& table, const DayRecord& record);

// Marks every entry as holding no day and rewinds the fill position.
void ResetLunarDays(YearTable& table);

}  // namespace moonsheet
