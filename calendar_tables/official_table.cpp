// SPDX-License-Identifier: MIT
#include "calendar_tables/official_table.h"

#include <bit>

#include "gregorian/gregorian_days.h"
#include "gregorian/lunar_month.h"

namespace calendar_tables {
namespace {

// A month's days without its long bit.
constexpr int16_t kShortMonth = gregorian::kShortLunarMonthDays;
constexpr int32_t kTermsPerYear = 24;
// Date order starts at Lesser Cold, index 22 from the Start of Spring.
constexpr int16_t kFirstTermIndexOfYear = 22;

// The number and leap flag of the month at a position of a year.
OfficialMonth MonthAtPosition(int32_t lunarYear, const OfficialYear& year, uint32_t position) {
  // The position must be one the year holds: below firstPosition, the unsigned subtraction further
  // down would wrap.
  const uint32_t leap = year.leapMonth;
  OfficialMonth month{};
  month.lunarYear = lunarYear;
  month.leap = leap != 0 && position == leap;
  // From the leap month on, numbers lag one behind: with leap month 4, position 3 is month 4,
  // position 4 is leap month 4 and position 5 is month 5.
  month.month = static_cast<int16_t>(leap != 0 && position >= leap ? position : position + 1);
  const uint32_t before = position - year.firstPosition;
  // The mask keeps the bits from firstPosition up to, but not including, position: for 2 and 5 it
  // is 32 - 4 = 28, bits 2 to 4. Each bit set there adds a day to the 29 of its month.
  const uint32_t longBefore = static_cast<uint32_t>(std::popcount(
      static_cast<uint32_t>(year.longMonths) & ((1U << position) - (1U << year.firstPosition))));
  month.firstDay = year.firstDay + static_cast<int32_t>(before * kShortMonth + longBefore);
  month.length = static_cast<int16_t>(kShortMonth + ((year.longMonths >> position) & 1U));
  return month;
}

int32_t DaysOfYear(const OfficialYear& year) {
  // Covers just the positions the record holds, so a partial first or last year counts only its
  // own months.
  const uint32_t mask = ((1U << year.positionCount) - 1U) << year.firstPosition;
  return static_cast<int32_t>(year.positionCount * kShortMonth +
                              static_cast<uint32_t>(std::popcount(year.longMonths & mask)));
}

}  // namespace

std::optional<OfficialMonth> OfficialMonthHolding(int64_t day) {
  const OfficialYear& first = kOfficialYears[0];
  const OfficialYear& last = kOfficialYears[kOfficialYearCount - 1];
  // The end is exclusive: the first day after the last year's months is already outside.
  if (day < first.firstDay || day >= int64_t{last.firstDay} + DaysOfYear(last)) {
    return std::nullopt;
  }
  // Lunar years average 365.2422 days; the estimate is at most one year off.
  constexpr int64_t kDaysPerTenThousandYears = 3652422;
  // The range check makes the difference non-negative, so the division rounds down: 1000 days in
  // gives index 2.
  auto index = static_cast<int64_t>((day - first.firstDay) * 10000 / kDaysPerTenThousandYears);
  const auto count = static_cast<int64_t>(kOfficialYearCount);
  // The estimate may run past the table's end. The loops below then settle on the last year that
  // begins on or before the day; the range check keeps the downward one from passing index 0.
  if (index >= count) index = count - 1;
  while (index + 1 < count && kOfficialYears[index + 1].firstDay <= day) ++index;
  while (kOfficialYears[index].firstDay > day) --index;

  const OfficialYear& year = kOfficialYears[index];
  const int32_t lunarYear = kOfficialFirstLunarYear + static_cast<int32_t>(index);
  auto start = static_cast<int64_t>(year.firstDay);
  const uint32_t end = uint32_t{year.firstPosition} + year.positionCount;
  for (uint32_t position = year.firstPosition; position < end; ++position) {
    const int64_t length = kShortMonth + ((year.longMonths >> position) & 1U);
    if (day < start + length) {
      return MonthAtPosition(lunarYear, year, position);
    }
    start += length;
  }
  return std::nullopt;  // not reached: the year's days were checked above
}

// The order of the checks decides the status: a leap month asked for in a year outside the table
// gives kOutsideTable, not kNoSuchLeapMonth.
OfficialMonthResult OfficialMonthOf(int32_t lunarYear, int32_t month, bool leap) {
  if (month < 1 || month > 12) {
    return {MonthLookup::kMonthOutOfRange, {}};
  }
  // Taken in 64 bits so that an extreme lunarYear cannot overflow.
  const int64_t index = int64_t{lunarYear} - kOfficialFirstLunarYear;
  if (index < 0 || index >= int64_t{kOfficialYearCount}) {
    return {MonthLookup::kOutsideTable, {}};
  }
  const OfficialYear& year = kOfficialYears[index];
  const auto number = static_cast<uint32_t>(month);
  // The position of the ordinary month of that number, or of the leap month.
  const bool afterLeap =
      year.leapMonth != 0 && (number > year.leapMonth || (leap && number == year.leapMonth));
  // With leap month 4, ordinary month 4 is at position 3, leap month 4 at 4 and month 5 at 5; in a
  // year without a leap month, month 5 is at 4.
  const uint32_t position = number - 1 + (afterLeap ? 1U : 0U);
  if (position < year.firstPosition ||
      position >= uint32_t{year.firstPosition} + year.positionCount) {
    return {MonthLookup::kOutsideTable, {}};
  }
  // Also covers a year without a leap month, whose leapMonth of 0 equals no number from 1 to 12.
  if (leap && number != year.leapMonth) {
    return {MonthLookup::kNoSuchLeapMonth, {}};
  }
  return {MonthLookup::kFound, MonthAtPosition(lunarYear, year, position)};
}

std::vector<OfficialMonth> OfficialMonthsCovering(int32_t firstYear, int32_t lastYear) {
  std::vector<OfficialMonth> months;
  if (firstYear < kOfficialFirstSolarYear || lastYear > kOfficialLastSolarYear ||
      firstYear > lastYear) {
    return months;
  }
  const int64_t firstDay = gregorian::DaysFromCivil(firstYear, 1, 1);
  const int64_t lastDay = gregorian::DaysFromCivil(lastYear, 12, 31);
  // Walks the whole table, so the result takes its order from the records.
  for (uint32_t index = 0; index < kOfficialYearCount; ++index) {
    const OfficialYear& year = kOfficialYears[index];
    const uint32_t end = uint32_t{year.firstPosition} + year.positionCount;
    for (uint32_t position = year.firstPosition; position < end; ++position) {
      const OfficialMonth month =
          MonthAtPosition(kOfficialFirstLunarYear + static_cast<int32_t>(index), year, position);
      // A month that only overlaps an end of the range counts too: 29 days from 20 December run to
      // 17 January and so meet the new year.
      if (month.firstDay <= lastDay && month.firstDay + month.length - 1 >= firstDay) {
        months.push_back(month);
      }
    }
  }
  return months;
}

std::optional<std::array<OfficialTermDay, 24>> OfficialTermsOfYear(int32_t year) {
  if (year < kOfficialFirstSolarYear || year > kOfficialLastSolarYear) {
    return std::nullopt;
  }
  const uint8_t* days = kOfficialTermDays[year - kOfficialFirstSolarYear];
  std::array<OfficialTermDay, 24> terms{};
  for (int32_t k = 0; k < kTermsPerYear; ++k) {
    // Date order begins with index 22 and wraps: k = 0, 1, 2 give 22, 23, 0, and k = 2 falls in
    // month 2.
    terms[static_cast<size_t>(k)] =
        OfficialTermDay{static_cast<int16_t>((kFirstTermIndexOfYear + k) % kTermsPerYear),
                        static_cast<int32_t>(gregorian::DaysFromCivil(year, k / 2 + 1, days[k]))};
  }
  return terms;
}

}  // namespace calendar_tables
