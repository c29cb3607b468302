// SPDX-License-Identifier: MIT
#include "calendar_tables/model_table.h"

#include "calendar_unit/lunation.h"
#include "gregorian/lunar_month.h"

namespace calendar_tables {
namespace {

// The model's served years lie within the reach of the search's exactness
// proof, on both sides of the model's origin.
constexpr int32_t kOriginYear = calendar_unit::kModelOriginDate.year;
static_assert(kModelFirstYear >= calendar_unit::kExactSearchFirstYear &&
                  kModelLastYear - kOriginYear <=
                      kOriginYear - calendar_unit::kExactSearchFirstYear,
              "the search is proven exact for the model's years");

// Days of a month in the model's calendar (its own leap rule).
constexpr int16_t MonthLength(int32_t year, int16_t month) {
  constexpr int16_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return static_cast<int16_t>(kDays[month - 1] + (month == 2 ? calendar_unit::LeapDay(year) : 0));
}

constexpr int16_t kLongestLunarMonth = gregorian::kLongLunarMonthDays;
constexpr int32_t kShortLunarMonth = gregorian::kShortLunarMonthDays;

struct Name {
  int16_t month;
  uint8_t leap;
};

// The number of the month at a position of a lunar year.
Name NameAt(const ModelTable& table, int32_t lunarYear, const ModelYear& year, uint32_t position) {
  for (size_t i = 0; i < table.nameCount; ++i) {
    const ModelMonthName& name = table.names[i];
    if (name.lunarYear == lunarYear && name.position == position) {
      return Name{static_cast<int16_t>(name.month), name.leap};
    }
  }
  const uint32_t leap = year.leapMonth;
  if (leap != 0 && position >= leap) {
    return Name{static_cast<int16_t>(position), static_cast<uint8_t>(position == leap ? 1 : 0)};
  }
  return Name{static_cast<int16_t>(position + 1), 0};
}

int32_t MonthLengthAt(const ModelYear& year, uint32_t position) {
  return kShortLunarMonth + static_cast<int32_t>((year.longMonths >> position) & 1U);
}

ModelYear YearOf(const ModelTable& table, int32_t lunarYear) {
  return DecodeModelYear(table.years[lunarYear - kModelFirstTableYear]);
}

}  // namespace

std::optional<calendar_unit::LunarDate> ModelSolarToLunarIn(const ModelTable& table, int32_t year,
                                                            int16_t month, int16_t day) {
  if (year < kModelFirstYear || year > kModelLastYear || month < 1 || month > 12 || day < 1 ||
      day > MonthLength(year, month)) {
    return std::nullopt;
  }
  // The day from 1 January of the lunar year's number: this solar year's
  // lunar year when it has begun, else the one before.
  int32_t lunarYear = year;
  int32_t offset = calendar_unit::DayOfYear(year, month, day) - 1;
  ModelYear record = YearOf(table, lunarYear);
  if (offset < record.firstDay) {
    --lunarYear;
    offset += static_cast<int32_t>(calendar_unit::DaysBeforeYear(year) -
                                   calendar_unit::DaysBeforeYear(lunarYear));
    record = YearOf(table, lunarYear);
  }
  int32_t start = record.firstDay;
  for (uint32_t position = 0; position < record.monthCount; ++position) {
    const int32_t length = MonthLengthAt(record, position);
    if (offset < start + length) {
      const Name name = NameAt(table, lunarYear, record, position);
      calendar_unit::LunarDate date{};
      date.lunarYear = lunarYear;
      date.lunarMonth = name.month;
      date.lunarDay = static_cast<int16_t>(offset - start + 1);
      date.leapMonth = name.leap;
      date.longMonth = static_cast<uint8_t>(length - kShortLunarMonth);
      return date;
    }
    start += length;
  }
  return std::nullopt;  // not reached: the generator checks that the years meet
}

std::optional<std::optional<calendar_unit::CivilDate>> ModelLunarToSolarIn(const ModelTable& table,
                                                                           int32_t lunarYear,
                                                                           int32_t month,
                                                                           int16_t day, bool leap) {
  if (lunarYear < kModelFirstYear || lunarYear > kModelLastYear || month < 1 || month > 12 ||
      day < 1 || day > kLongestLunarMonth) {
    return std::nullopt;
  }
  // The search takes the month of that number and kind, else the month of
  // that number of the other kind.
  const ModelYear record = YearOf(table, lunarYear);
  std::optional<int32_t> chosen;
  int32_t start = record.firstDay;
  for (uint32_t position = 0; position < record.monthCount; ++position) {
    const Name name = NameAt(table, lunarYear, record, position);
    if (name.month == month) {
      if ((name.leap != 0) == leap) {
        chosen = start;
        break;
      }
      if (!chosen) chosen = start;
    }
    start += MonthLengthAt(record, position);
  }
  if (!chosen) {
    return std::optional<calendar_unit::CivilDate>{};
  }
  return calendar_unit::DateOfDayNumber(calendar_unit::DaysBeforeYear(lunarYear) + *chosen + day -
                                        1);
}

}  // namespace calendar_tables
