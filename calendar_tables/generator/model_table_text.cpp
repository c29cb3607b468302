// SPDX-License-Identifier: MIT
// The model's table, calendar_tables/model_table_data.cpp, from the model's
// search (calendar_unit/): SolarToLunar on every day of the lunar years
// kModelFirstTableYear to kModelLastYear, as one record a year and the months
// numbered otherwise (see model_table.h for the layout). Before it returns the
// text, it reads the table back through the lookups and requires the search's
// answer on every day of the served solar years and on day 1 of every month
// and leap month of the served lunar years.
#include <cstdint>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "calendar_tables/generator/table_text.h"
#include "calendar_tables/model_table.h"
#include "calendar_unit/civil_calendar.h"
#include "calendar_unit/conversion.h"
#include "gregorian/lunar_month.h"

namespace calendar_tables_generator {
namespace {

using calendar_tables::kModelFirstTableYear;
using calendar_tables::kModelFirstYear;
using calendar_tables::kModelLastYear;
using calendar_tables::ModelMonthName;
using calendar_tables::ModelYear;
using calendar_unit::LunarDate;

// Runs work(i) for i in [0, count) on two threads.
template <typename Work>
void OnTwoThreads(size_t count, Work work) {
  auto part = [&](size_t first) {
    for (size_t i = first; i < count; i += 2) work(i);
  };
  std::thread other(part, 1);
  part(0);
  other.join();
}

// SolarToLunar on every day from firstDay to lastDay.
std::vector<LunarDate> EveryDay(int64_t firstDay, int64_t lastDay) {
  std::vector<LunarDate> dates(static_cast<size_t>(lastDay - firstDay + 1));
  OnTwoThreads(dates.size(), [&](size_t i) {
    const calendar_unit::CivilDate date =
        calendar_unit::DateOfDayNumber(firstDay + static_cast<int64_t>(i));
    dates[i] = calendar_unit::SolarToLunar(date.year, date.month, date.day);
  });
  return dates;
}

// A month of the search: its first day (a day number), its length and its name.
struct Month {
  int64_t firstDay;
  uint32_t length;
  int32_t lunarYear;
  int16_t number;
  uint8_t leap;
};

// The search's days as months. Every run of days is a whole month of 29 or 30
// days as its longMonth says, except that the first may begin after its day 1
// and the last end before its end; those two are left out.
std::vector<Month> WholeMonths(int64_t firstDay, const std::vector<LunarDate>& days) {
  std::vector<Month> months;
  size_t i = 0;
  while (i < days.size()) {
    const LunarDate& first = days[i];
    Require(first.longMonth.has_value() && *first.longMonth <= 1,
            "a month of neither 29 nor 30 days");
    const uint32_t length =
        static_cast<uint32_t>(gregorian::kShortLunarMonthDays) + uint32_t{*first.longMonth};
    size_t end = i + 1;
    while (end < days.size() && days[end].lunarYear == first.lunarYear &&
           days[end].lunarMonth == first.lunarMonth && days[end].leapMonth == first.leapMonth &&
           days[end].longMonth == first.longMonth &&
           days[end].lunarDay == first.lunarDay + static_cast<int32_t>(end - i)) {
      ++end;
    }
    const bool whole = first.lunarDay == 1 && end - i == length;
    Require(whole || i == 0 || end == days.size(), "a month cut short inside the days");
    if (whole) {
      Require(first.lunarMonth >= 1 && first.lunarMonth <= 12 && first.leapMonth <= 1,
              "a month numbered outside 1 to 12");
      months.push_back(Month{firstDay + static_cast<int64_t>(i), length, first.lunarYear,
                             first.lunarMonth, first.leapMonth});
    }
    i = end;
  }
  return months;
}

// The number and kind the record gives the month at a position.
Month NameByPosition(const ModelYear& year, uint32_t position) {
  const uint32_t leap = year.leapMonth;
  if (leap != 0 && position >= leap) {
    return Month{0, 0, 0, static_cast<int16_t>(position), static_cast<uint8_t>(position == leap)};
  }
  return Month{0, 0, 0, static_cast<int16_t>(position + 1), 0};
}

struct Table {
  std::vector<uint32_t> years;
  std::vector<ModelMonthName> names;
};

// The records and the exceptions of the lunar years' months.
Table TableOf(const std::vector<Month>& months) {
  std::map<int32_t, std::vector<Month>> byYear;
  for (const Month& month : months) byYear[month.lunarYear].push_back(month);
  Table table;
  for (int32_t lunarYear = kModelFirstTableYear; lunarYear <= kModelLastYear; ++lunarYear) {
    const std::vector<Month>& of = byYear[lunarYear];
    Require(!of.empty() && of.size() <= calendar_tables::kYearPositions,
            "a lunar year of no or too many months");
    const int64_t newYear = calendar_unit::DaysBeforeYear(lunarYear);
    ModelYear year{static_cast<int32_t>(of.front().firstDay - newYear), 0, 0,
                   static_cast<uint32_t>(of.size())};
    Require(year.firstDay >= 0 && year.firstDay < 128, "a lunar year far from its solar year");
    // A leap month right after the ordinary month of its number.
    for (size_t p = 1; p < of.size(); ++p) {
      if (of[p].leap != 0 && of[p - 1].leap == 0 && of[p - 1].number == of[p].number &&
          static_cast<size_t>(of[p].number) == p) {
        year.leapMonth = static_cast<uint32_t>(of[p].number);
      }
    }
    int64_t start = of.front().firstDay;
    for (size_t p = 0; p < of.size(); ++p) {
      Require(of[p].firstDay == start, "a gap between the months of a lunar year");
      start += of[p].length;
      if (of[p].length == gregorian::kLongLunarMonthDays) year.longMonths |= 1U << p;
      const Month name = NameByPosition(year, static_cast<uint32_t>(p));
      if (name.number != of[p].number || name.leap != of[p].leap) {
        table.names.push_back(ModelMonthName{lunarYear, static_cast<uint8_t>(p),
                                             static_cast<uint8_t>(of[p].number), of[p].leap});
      }
    }
    if (lunarYear < kModelLastYear) {
      const std::vector<Month>& next = byYear[lunarYear + 1];
      Require(!next.empty() && next.front().firstDay == start, "a gap between lunar years");
    }
    table.years.push_back(calendar_tables::EncodeModelYear(year));
  }
  Require(table.years.size() == calendar_tables::kModelTableYearCount, "a lunar year missing");
  return table;
}

// The lookups on the table give the search's answers.
void CheckTable(const Table& table, int64_t firstDay, const std::vector<LunarDate>& days) {
  const calendar_tables::ModelTable view{table.years.data(), table.names.data(),
                                         table.names.size()};
  const int64_t first = calendar_unit::DayNumber({kModelFirstYear, 1, 1});
  const int64_t last = calendar_unit::DayNumber({kModelLastYear, 12, 31});
  int64_t wrong = 0;
  for (int64_t day = first; day <= last; ++day) {
    const calendar_unit::CivilDate date = calendar_unit::DateOfDayNumber(day);
    const auto tabled = calendar_tables::ModelSolarToLunarIn(view, date.year, date.month, date.day);
    const LunarDate& searched = days[static_cast<size_t>(day - firstDay)];
    if (!tabled || tabled->lunarYear != searched.lunarYear ||
        tabled->lunarMonth != searched.lunarMonth || tabled->lunarDay != searched.lunarDay ||
        tabled->leapMonth != searched.leapMonth || tabled->longMonth != searched.longMonth) {
      ++wrong;
    }
  }
  Require(wrong == 0, "the table differs from SolarToLunar on " + std::to_string(wrong) + " days");

  constexpr size_t kSlots = 24;
  const auto years = static_cast<size_t>(kModelLastYear - kModelFirstYear + 1);
  std::vector<uint8_t> differs(years * kSlots, 0);
  OnTwoThreads(differs.size(), [&](size_t i) {
    const auto lunarYear = static_cast<int32_t>(kModelFirstYear + static_cast<int64_t>(i / kSlots));
    const auto month = static_cast<int32_t>(i % kSlots / 2 + 1);
    const bool leap = i % 2 == 1;
    const auto tabled = calendar_tables::ModelLunarToSolarIn(view, lunarYear, month, 1, leap);
    differs[i] = !tabled || *tabled != calendar_unit::LunarToSolar(lunarYear, month, 1, leap);
  });
  size_t slots = 0;
  for (const uint8_t d : differs) slots += d;
  Require(slots == 0,
          "the table differs from LunarToSolar on " + std::to_string(slots) + " months");
}

}  // namespace

std::string ModelTableText() {
  // Whole lunar years from a year before the first to a year after the last.
  const int64_t firstDay = calendar_unit::DayNumber({kModelFirstTableYear, 1, 1});
  const int64_t lastDay = calendar_unit::DayNumber({kModelLastYear + 1, 12, 31});
  const std::vector<LunarDate> days = EveryDay(firstDay, lastDay);
  const Table table = TableOf(WholeMonths(firstDay, days));
  CheckTable(table, firstDay, days);

  std::ostringstream out;
  out << "// Layout: model_table.h.\n"
         "#include \"calendar_tables/model_table.h\"\n\n"
         "namespace calendar_tables {\n"
         "namespace {\n\n"
         "// One record a lunar year, eight a line, from "
      << kModelFirstTableYear
      << ".\n"
         "// clang-format off\n"
         "constexpr uint32_t kYears[kModelTableYearCount] = {\n";
  char text[16];
  for (size_t i = 0; i < table.years.size(); ++i) {
    std::snprintf(text, sizeof text, "0x%07x,", table.years[i]);
    out << (i % 8 == 0 ? "    " : " ") << text << (i % 8 == 7 ? "\n" : "");
  }
  out << (table.years.size() % 8 == 0 ? "" : "\n")
      << "};\n\n"
         "// The months numbered otherwise: {lunar year, position, month, leap}\n"
         "constexpr ModelMonthName kNames[] = {\n";
  for (const ModelMonthName& name : table.names) {
    out << "    {" << name.lunarYear << ", " << int{name.position} << ", " << int{name.month}
        << ", " << int{name.leap} << "},\n";
  }
  out << "};\n"
         "// clang-format on\n\n"
         "}  // namespace\n\n"
         "const ModelTable kModelTable = {kYears, kNames, sizeof kNames / sizeof kNames[0]};\n\n"
         "}  // namespace calendar_tables\n";
  return out.str();
}

}  // namespace calendar_tables_generator
