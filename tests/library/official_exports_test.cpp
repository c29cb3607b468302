// SPDX-License-Identifier: MIT
// The official calendar's exports against the published months (1900–2050),
// against the engine (every day of 1900–2298), and their refusals.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "library/include/selenday.h"
#include "official_calendar/civil_days.h"
#include "official_calendar/official_calendar.h"

namespace {

using official_calendar::CivilDay;
using official_calendar::LunarMonth;

// What one SolarToLunarOfficial call returned and wrote, kept together so that a test can check
// the status and the outputs side by side.
struct SolarResult {
  int32_t status;
  int32_t lunarYear;
  int16_t lunarMonth;
  int16_t lunarDay;
  uint8_t leapMonth;
  uint8_t longMonth;
};

// Outputs preset to values no conversion writes, to see what a call leaves.
constexpr int32_t kUntouchedYear = -7777;
// Negative, while lunar months and days are positive, so it cannot be mistaken for a result. The
// byte preset works the same way, since the flags are only 0 or 1.
constexpr int16_t kUntouchedShort = -77;
constexpr uint8_t kUntouchedByte = 77;
constexpr uint16_t kUntouchedUnsigned = 7777;

SolarResult ToLunar(const CivilDay& d) {
  // The status starts at -1 and is then replaced by the call's return value; the other fields keep
  // their presets unless the call writes them.
  SolarResult r{
      -1, kUntouchedYear, kUntouchedShort, kUntouchedShort, kUntouchedByte, kUntouchedByte};
  r.status =
      SolarToLunarOfficial(d.year, static_cast<uint16_t>(d.month), static_cast<uint16_t>(d.day),
                           &r.lunarYear, &r.lunarMonth, &r.lunarDay, &r.leapMonth, &r.longMonth);
  return r;
}

// After a refusal, day holds the presets and not a date, so status has to be looked at first.
struct LunarResult {
  int32_t status;
  CivilDay day;
};

LunarResult ToSolar(int32_t lunarYear, uint16_t month, int16_t day, uint8_t leap) {
  int32_t year = kUntouchedYear;
  uint16_t solarMonth = kUntouchedUnsigned;
  uint16_t solarDay = kUntouchedUnsigned;
  const int32_t status =
      LunarToSolarOfficial(lunarYear, month, day, leap, &year, &solarMonth, &solarDay);
  // The preset 7777 fits in int16_t, so it survives this narrowing and can still be recognized in
  // the CivilDay.
  return {status, CivilDay{year, static_cast<int16_t>(solarMonth), static_cast<int16_t>(solarDay)}};
}

// Every day of a month converts to it and back.
void ExpectMonth(const LunarMonth& month, int64_t firstServed, int64_t lastServed) {
  // Day numbers run on without gaps, so adding day - 1 steps through the lunar month even where it
  // crosses the end of a solar month or year.
  const int64_t first = official_calendar::DayNumberFromCivil(month.firstDay);
  for (int16_t day = 1; day <= month.length; ++day) {
    const int64_t dayNumber = first + day - 1;
    // A lunar month can straddle either end of the served range; only its days inside the range
    // are checked, both ends included.
    if (dayNumber < firstServed || dayNumber > lastServed) continue;
    const CivilDay solar = official_calendar::CivilFromDayNumber(dayNumber);
    const SolarResult lunar = ToLunar(solar);
    // A failed ASSERT leaves this helper only. The calling test goes on with its next month, so
    // one fault can be reported for several months.
    ASSERT_EQ(lunar.status, SELENDAY_OK) << solar.year << "-" << solar.month << "-" << solar.day;
    ASSERT_EQ(lunar.lunarYear, month.lunarYear)
        << solar.year << "-" << solar.month << "-" << solar.day;
    ASSERT_EQ(lunar.lunarMonth, month.month)
        << solar.year << "-" << solar.month << "-" << solar.day;
    ASSERT_EQ(lunar.lunarDay, day) << solar.year << "-" << solar.month << "-" << solar.day;
    ASSERT_EQ(lunar.leapMonth, month.leap ? 1 : 0);
    // Lunar months have 29 or 30 days, and the long flag marks those of 30.
    ASSERT_EQ(lunar.longMonth, month.length == 30 ? 1 : 0);
    // The way back starts from the expected month and not from the converted result, so each
    // direction is checked on its own.
    const LunarResult back =
        ToSolar(month.lunarYear, static_cast<uint16_t>(month.month), day, month.leap ? 1 : 0);
    ASSERT_EQ(back.status, SELENDAY_OK) << month.lunarYear << "/" << month.month << "/" << day;
    ASSERT_EQ(back.day, solar) << month.lunarYear << "/" << month.month << "/" << day;
  }
}

int64_t DayNumber(int32_t year, int16_t month, int16_t day) {
  return official_calendar::DayNumberFromCivil(CivilDay{year, month, day});
}

// Both ends are inclusive: the first and the last solar day that the official exports convert.
const int64_t kFirstServed = DayNumber(1900, 1, 1);
const int64_t kLastServed = DayNumber(2298, 12, 31);

std::vector<LunarMonth> ReadPublishedMonths() {
  // If the file cannot be opened, the first getline fails and the list comes back empty, which the
  // calling test rejects.
  std::ifstream file(OFFICIAL_MONTHS_TSV);
  std::vector<LunarMonth> months;
  std::string line;
  while (std::getline(file, line)) {
    // rfind with position 0 can match only at the start of the line, so it is a prefix test that
    // skips the header row.
    if (line.empty() || line[0] == '#' || line.rfind("lunar_year", 0) == 0) continue;
    std::istringstream fields(line);
    int lunarYear = 0;
    int month = 0;
    int leap = 0;
    int year = 0;
    int solarMonth = 0;
    int solarDay = 0;
    char dash = 0;
    int days = 0;
    // The date is read as number, character, number, character, number: 2024-02-10 gives 2024,
    // '-', 2, '-', 10. Without the reads into dash, the month would be taken as -2.
    fields >> lunarYear >> month >> leap >> year >> dash >> solarMonth >> dash >> solarDay >> days;
    if (!fields) {
      // ADD_FAILURE marks the test as failed but lets reading go on; ASSERT cannot be used in a
      // function that returns a value.
      ADD_FAILURE() << "unreadable line: " << line;
      continue;
    }
    months.push_back(
        LunarMonth{lunarYear, static_cast<int16_t>(month), leap == 1,
                   CivilDay{year, static_cast<int16_t>(solarMonth), static_cast<int16_t>(solarDay)},
                   static_cast<int16_t>(days)});
  }
  return months;
}

TEST(OfficialExports, GiveEveryDayOfThePublishedMonths) {
  const std::vector<LunarMonth> published = ReadPublishedMonths();
  // With an empty list the loop below would check nothing and still pass.
  ASSERT_FALSE(published.empty()) << OFFICIAL_MONTHS_TSV;
  for (const LunarMonth& month : published) {
    ExpectMonth(month, kFirstServed, kLastServed);
  }
}

TEST(OfficialExports, GiveTheEngineOnEveryServedDay) {
  const std::vector<LunarMonth> months = official_calendar::MonthsCovering(1900, 2298, 2);
  // Together with the check for gaps in the loop and the one after it, this proves that the months
  // cover the whole served range.
  ASSERT_LE(official_calendar::DayNumberFromCivil(months.front().firstDay), kFirstServed);
  // The day on which the coming month has to start: the previous start plus the previous length.
  int64_t next = official_calendar::DayNumberFromCivil(months.front().firstDay);
  for (const LunarMonth& month : months) {
    ASSERT_EQ(official_calendar::DayNumberFromCivil(month.firstDay), next);  // no day left out
    next += month.length;
    ExpectMonth(month, kFirstServed, kLastServed);
    if (month.length == 29) {
      // Day 30 is valid for lunar months in general, so a 29-day month must refuse it with the
      // error for that month and not with the general day error.
      const LunarResult thirtieth =
          ToSolar(month.lunarYear, static_cast<uint16_t>(month.month), 30, month.leap ? 1 : 0);
      ASSERT_EQ(thirtieth.status, SELENDAY_ERROR_DAY_BEYOND_MONTH);
    }
  }
  // next is now the first day after the last month, so the last served day has been covered.
  ASSERT_GT(next, kLastServed);
}

TEST(OfficialExports, ReadAnyNonzeroLeapFlagAsLeap) {
  // 2033 has a leap eleventh month.
  const LunarResult one = ToSolar(2033, 11, 1, 1);
  ASSERT_EQ(one.status, SELENDAY_OK);
  // 255 is the largest value the flag can hold; it must select the same month as 1.
  EXPECT_EQ(ToSolar(2033, 11, 1, 255).day, one.day);
  // Flag 0 means the ordinary eleventh month, which begins on another day than the leap one.
  EXPECT_NE(ToSolar(2033, 11, 1, 0).day, one.day);
}

TEST(OfficialExports, RefuseSolarDatesAndWriteNothing) {
  struct Case {
    int32_t year;
    uint16_t month;
    uint16_t day;
    int32_t status;
  };
  // 1900 and 2100 are divisible by 100 but not by 400, so they have no 29 February, while 2000 has
  // one. The int32_t extremes would overflow 32-bit day arithmetic done ahead of the range check.
  const Case cases[] = {
      {1899, 12, 31, SELENDAY_ERROR_SOLAR_DATE_OUT_OF_RANGE},
      {2299, 1, 1, SELENDAY_ERROR_SOLAR_DATE_OUT_OF_RANGE},
      {std::numeric_limits<int32_t>::min(), 1, 1, SELENDAY_ERROR_SOLAR_DATE_OUT_OF_RANGE},
      {std::numeric_limits<int32_t>::max(), 12, 31, SELENDAY_ERROR_SOLAR_DATE_OUT_OF_RANGE},
      {2025, 0, 1, SELENDAY_ERROR_INVALID_SOLAR_DATE},
      {2025, 13, 1, SELENDAY_ERROR_INVALID_SOLAR_DATE},
      {2025, 65535, 1, SELENDAY_ERROR_INVALID_SOLAR_DATE},
      {2025, 1, 0, SELENDAY_ERROR_INVALID_SOLAR_DATE},
      {2025, 1, 32, SELENDAY_ERROR_INVALID_SOLAR_DATE},
      {2025, 4, 31, SELENDAY_ERROR_INVALID_SOLAR_DATE},
      {2025, 2, 29, SELENDAY_ERROR_INVALID_SOLAR_DATE},
      {1900, 2, 29, SELENDAY_ERROR_INVALID_SOLAR_DATE},
      {2100, 2, 29, SELENDAY_ERROR_INVALID_SOLAR_DATE},
      {2024, 2, 30, SELENDAY_ERROR_INVALID_SOLAR_DATE},
      {2024, 12, 65535, SELENDAY_ERROR_INVALID_SOLAR_DATE},
  };
  for (const Case& c : cases) {
    // 65535 becomes -1 in the signed CivilDay field, and ToLunar's cast turns it back into 65535,
    // so the export sees the value in the table.
    const SolarResult r =
        ToLunar(CivilDay{c.year, static_cast<int16_t>(c.month), static_cast<int16_t>(c.day)});
    EXPECT_EQ(r.status, c.status) << c.year << "-" << c.month << "-" << c.day;
    EXPECT_EQ(r.lunarYear, kUntouchedYear);
    EXPECT_EQ(r.lunarMonth, kUntouchedShort);
    EXPECT_EQ(r.lunarDay, kUntouchedShort);
    EXPECT_EQ(r.leapMonth, kUntouchedByte);
    EXPECT_EQ(r.longMonth, kUntouchedByte);
  }
  // The served range's ends and a leap day are served.
  EXPECT_EQ(ToLunar(CivilDay{1900, 1, 1}).status, SELENDAY_OK);
  EXPECT_EQ(ToLunar(CivilDay{2298, 12, 31}).status, SELENDAY_OK);
  EXPECT_EQ(ToLunar(CivilDay{2000, 2, 29}).status, SELENDAY_OK);
}

TEST(OfficialExports, RefuseNullOutputsAndWriteNothing) {
  int32_t year = kUntouchedYear;
  int16_t month = kUntouchedShort;
  int16_t day = kUntouchedShort;
  uint8_t leap = kUntouchedByte;
  uint8_t isLong = kUntouchedByte;
  // Captures by reference, so each call looks at the current values of the five outputs.
  const auto untouched = [&] {
    return year == kUntouchedYear && month == kUntouchedShort && day == kUntouchedShort &&
           leap == kUntouchedByte && isLong == kUntouchedByte;
  };
  // The date is a served one and only one pointer is null in each call, so the pointer alone can
  // cause the refusal. The other four are valid and would show a partial write.
  EXPECT_EQ(SolarToLunarOfficial(2025, 1, 1, nullptr, &month, &day, &leap, &isLong),
            SELENDAY_ERROR_NULL_POINTER);
  EXPECT_EQ(SolarToLunarOfficial(2025, 1, 1, &year, nullptr, &day, &leap, &isLong),
            SELENDAY_ERROR_NULL_POINTER);
  EXPECT_EQ(SolarToLunarOfficial(2025, 1, 1, &year, &month, nullptr, &leap, &isLong),
            SELENDAY_ERROR_NULL_POINTER);
  EXPECT_EQ(SolarToLunarOfficial(2025, 1, 1, &year, &month, &day, nullptr, &isLong),
            SELENDAY_ERROR_NULL_POINTER);
  EXPECT_EQ(SolarToLunarOfficial(2025, 1, 1, &year, &month, &day, &leap, nullptr),
            SELENDAY_ERROR_NULL_POINTER);
  EXPECT_TRUE(untouched());

  uint16_t solarMonth = kUntouchedUnsigned;
  uint16_t solarDay = kUntouchedUnsigned;
  // year is the variable from the first half, still at its preset, so untouched() can be used
  // again for these calls.
  EXPECT_EQ(LunarToSolarOfficial(2025, 1, 1, 0, nullptr, &solarMonth, &solarDay),
            SELENDAY_ERROR_NULL_POINTER);
  EXPECT_EQ(LunarToSolarOfficial(2025, 1, 1, 0, &year, nullptr, &solarDay),
            SELENDAY_ERROR_NULL_POINTER);
  EXPECT_EQ(LunarToSolarOfficial(2025, 1, 1, 0, &year, &solarMonth, nullptr),
            SELENDAY_ERROR_NULL_POINTER);
  EXPECT_TRUE(untouched());
  EXPECT_EQ(solarMonth, kUntouchedUnsigned);
  EXPECT_EQ(solarDay, kUntouchedUnsigned);
}

TEST(OfficialExports, RefuseLunarDatesTheCalendarLacksAndWriteNothing) {
  // From the engine: the last month, a year with a leap month, one without,
  // and a month of 29 days.
  const std::vector<LunarMonth> months = official_calendar::MonthsCovering(2000, 2298, 2);
  const LunarMonth& last = months.back();
  const int64_t lastFirst = official_calendar::DayNumberFromCivil(last.firstDay);
  ASSERT_LT(lastFirst + last.length - 1, kLastServed + 30);
  // The month has to run past the last served day; otherwise it would have no day that exists in
  // the calendar yet falls outside the range.
  ASSERT_GT(lastFirst + last.length - 1, kLastServed) << "the last month ends with the range";
  // The day of the last month that falls just after the range. If the range ended on the month's
  // 10th day, lastFirst would be kLastServed - 9 and this would be 9 + 2 = 11.
  const auto beyondRange = static_cast<int16_t>(kLastServed - lastFirst + 2);
  LunarMonth leap{};
  LunarMonth shortMonth{};
  for (const LunarMonth& month : months) {
    // Lunar year 0 marks a month not found yet, so each variable keeps the first match.
    if (month.leap && leap.lunarYear == 0) leap = month;
    if (month.length == 29 && shortMonth.lunarYear == 0) shortMonth = month;
  }
  // Without a leap month the cases built from it below would describe lunar year 0.
  ASSERT_TRUE(leap.leap);
  struct Case {
    int32_t lunarYear;
    uint16_t month;
    int16_t day;
    uint8_t leap;
    int32_t status;
  };
  // The order of checks shows in the pairs: 1800 with month 13 reports the month, and with month 6
  // the range. Day 31 fits no lunar month, while day 30 fails only in a short one. leap.month % 12
  // + 1 is the month after the leap one, so 4 gives 5 and 12 wraps to 1. Years with a leap month
  // never follow each other directly, so the next year lacks it.
  const Case cases[] = {
      {2025, 0, 1, 0, SELENDAY_ERROR_MONTH_OUT_OF_RANGE},
      {2025, 13, 1, 0, SELENDAY_ERROR_MONTH_OUT_OF_RANGE},
      {2025, 65535, 1, 1, SELENDAY_ERROR_MONTH_OUT_OF_RANGE},
      {1800, 13, 1, 0, SELENDAY_ERROR_MONTH_OUT_OF_RANGE},
      {2025, 1, 0, 0, SELENDAY_ERROR_DAY_OUT_OF_RANGE},
      {2025, 1, -1, 0, SELENDAY_ERROR_DAY_OUT_OF_RANGE},
      {2025, 1, std::numeric_limits<int16_t>::min(), 0, SELENDAY_ERROR_DAY_OUT_OF_RANGE},
      {2025, 1, 31, 0, SELENDAY_ERROR_DAY_OUT_OF_RANGE},
      {leap.lunarYear, static_cast<uint16_t>(leap.month % 12 + 1), 1, 1,
       SELENDAY_ERROR_NO_SUCH_LEAP_MONTH},
      {leap.lunarYear + 1, static_cast<uint16_t>(leap.month), 1, 1,
       SELENDAY_ERROR_NO_SUCH_LEAP_MONTH},
      {shortMonth.lunarYear, static_cast<uint16_t>(shortMonth.month), 30,
       static_cast<uint8_t>(shortMonth.leap ? 1 : 0), SELENDAY_ERROR_DAY_BEYOND_MONTH},
      {1899, 1, 1, 0, SELENDAY_ERROR_LUNAR_DATE_OUT_OF_RANGE},
      {1800, 6, 1, 0, SELENDAY_ERROR_LUNAR_DATE_OUT_OF_RANGE},
      {std::numeric_limits<int32_t>::min(), 1, 1, 0, SELENDAY_ERROR_LUNAR_DATE_OUT_OF_RANGE},
      {std::numeric_limits<int32_t>::max(), 1, 1, 0, SELENDAY_ERROR_LUNAR_DATE_OUT_OF_RANGE},
      {last.lunarYear + 1, 1, 1, 0, SELENDAY_ERROR_LUNAR_DATE_OUT_OF_RANGE},
      {last.lunarYear, static_cast<uint16_t>(last.month), beyondRange,
       static_cast<uint8_t>(last.leap ? 1 : 0), SELENDAY_ERROR_LUNAR_DATE_OUT_OF_RANGE},
  };
  for (const Case& c : cases) {
    const LunarResult r = ToSolar(c.lunarYear, c.month, c.day, c.leap);
    // int{c.leap} prints the flag as a number; a uint8_t would be streamed as a character.
    EXPECT_EQ(r.status, c.status) << c.lunarYear << "/" << c.month << "/" << c.day << " leap "
                                  << int{c.leap};
    EXPECT_EQ(r.day.year, kUntouchedYear);
    // ToSolar stored the unsigned output in a signed field; casting back compares it with the
    // preset in the original type.
    EXPECT_EQ(static_cast<uint16_t>(r.day.month), kUntouchedUnsigned);
    EXPECT_EQ(static_cast<uint16_t>(r.day.day), kUntouchedUnsigned);
  }
  // The day before the one beyond the range is served.
  EXPECT_EQ(
      ToSolar(last.lunarYear, static_cast<uint16_t>(last.month), beyondRange - 1, last.leap ? 1 : 0)
          .day,
      (CivilDay{2298, 12, 31}));
}

}  // namespace
