// SPDX-License-Identifier: MIT
// The official calendar's table, calendar_tables/official_table_data.cpp,
// from the engine's months and solar terms (see official_table.h for the
// layout).
#include <cstdint>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "calendar_tables/generator/table_text.h"
#include "calendar_tables/official_table.h"
#include "gregorian/lunar_month.h"
#include "official_calendar/civil_days.h"
#include "official_calendar/official_calendar.h"

namespace calendar_tables_generator {
namespace {

using official_calendar::LunarMonth;

struct YearRecord {
  int64_t firstDay = 0;
  uint32_t longMonths = 0;
  uint32_t leapMonth = 0;
  uint32_t firstPosition = 0;
  uint32_t positionCount = 0;
};

// The months of one lunar year (in order) as a record.
YearRecord RecordOfYear(const std::vector<LunarMonth>& months) {
  YearRecord record;
  for (const LunarMonth& month : months) {
    if (month.leap) {
      Require(record.leapMonth == 0, "two leap months in one year");
      record.leapMonth = static_cast<uint32_t>(month.month);
    }
  }
  int64_t expectedStart = official_calendar::DayNumberFromCivil(months.front().firstDay);
  record.firstDay = expectedStart;
  for (size_t i = 0; i < months.size(); ++i) {
    const LunarMonth& month = months[i];
    const auto number = static_cast<uint32_t>(month.month);
    Require(number >= 1 && number <= 12, "a month number outside 1 to 12");
    Require(month.length == gregorian::kShortLunarMonthDays ||
                month.length == gregorian::kLongLunarMonthDays,
            "a month of neither 29 nor 30 days");
    Require(official_calendar::DayNumberFromCivil(month.firstDay) == expectedStart,
            "a gap between months");
    expectedStart += month.length;
    const bool afterLeap = record.leapMonth != 0 && (number > record.leapMonth || month.leap);
    const uint32_t position = number - 1 + (afterLeap ? 1U : 0U);
    if (i == 0) {
      record.firstPosition = position;
    }
    Require(position == record.firstPosition + i, "months out of order");
    if (month.length == gregorian::kLongLunarMonthDays) record.longMonths |= 1U << position;
    ++record.positionCount;
  }
  return record;
}

std::string Hex4(uint32_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%04x", value);
  return text;
}

}  // namespace

std::string OfficialTableText() {
  constexpr int32_t kFirst = official_calendar::kFirstSolarYear;
  constexpr int32_t kLast = official_calendar::kLastSolarYear;
  static_assert(kFirst == calendar_tables::kOfficialFirstSolarYear &&
                    kLast == calendar_tables::kOfficialLastSolarYear,
                "the table serves the years the engine computes");
  std::map<int32_t, std::vector<LunarMonth>> years;
  for (const LunarMonth& month : official_calendar::MonthsCovering(kFirst, kLast)) {
    years[month.lunarYear].push_back(month);
  }
  Require(!years.empty(), "no months");
  Require(years.rbegin()->first - years.begin()->first + 1 == static_cast<int32_t>(years.size()),
          "a lunar year missing");

  std::ostringstream out;
  out << "// Layout: official_table.h.\n"
         "#include \"calendar_tables/official_table.h\"\n\n"
         "namespace calendar_tables {\n\n"
         "const int32_t kOfficialFirstLunarYear = "
      << years.begin()->first
      << ";\n\n"
         "// {first day, long months, leap month, first position, positions}, one lunar year a "
         "line\n"
         "// clang-format off\n"
         "const OfficialYear kOfficialYears[] = {\n";
  for (const auto& [lunarYear, months] : years) {
    const YearRecord record = RecordOfYear(months);
    out << "    {" << record.firstDay << ", " << Hex4(record.longMonths) << ", " << record.leapMonth
        << ", " << record.firstPosition << ", " << record.positionCount << "},  // " << lunarYear
        << "\n";
  }
  out << "};\n"
         "// clang-format on\n"
         "const uint32_t kOfficialYearCount = sizeof kOfficialYears / sizeof kOfficialYears[0];\n\n"
         "// The day of the month of each solar term in date order, one solar year a line.\n"
         "// clang-format off\n"
         "const uint8_t kOfficialTermDays["
      << (kLast - kFirst + 1) << "][24] = {\n";
  for (int32_t year = kFirst; year <= kLast; ++year) {
    const std::vector<official_calendar::TermDay> terms = official_calendar::TermsOfYear(year);
    Require(terms.size() == 24, "a year without 24 terms");
    out << "    {";
    for (size_t k = 0; k < terms.size(); ++k) {
      const official_calendar::TermDay& term = terms[k];
      Require(term.day.year == year && term.day.month == static_cast<int16_t>(k / 2 + 1),
              "a term outside its month");
      Require(term.index == static_cast<int16_t>((22 + k) % 24), "terms out of order");
      out << (k == 0 ? "" : ", ") << term.day.day;
    }
    out << "},  // " << year << "\n";
  }
  out << "};\n"
         "// clang-format on\n\n"
         "}  // namespace calendar_tables\n";
  return out.str();
}

}  // namespace calendar_tables_generator
