// SPDX-License-Identifier: MIT
// Writes the model's table, calendar_tables/model_table_data.cpp, from the
// model's search (calendar_unit/): SolarToLunar on every day of the solar
// years -2085 to 2298, as months, and LunarToSolar on day 1 of every month of those lunar
// years (see model_table.h for the layout).
// Usage: write_model_table OUTPUT_FILE
#include <cstdint>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "civil_calendar.h"
#include "conversion.h"
#include "model_table.h"

namespace {

using calendar_tables::kModelFirstYear;
using calendar_tables::kModelLastYear;
using calendar_unit::LunarDate;

void Require(bool condition, const std::string& what) {
  if (!condition) throw std::runtime_error(what);
}

// SolarToLunar on every day from 1 January of the first year to 31 December
// of the last, on two threads.
std::vector<LunarDate> EveryDay(int64_t firstDay, int64_t lastDay) {
  // Both end days count, hence the + 1. The vector gets its full size before the threads start, so
  // it never reallocates while they write into it.
  std::vector<LunarDate> dates(static_cast<size_t>(lastDay - firstDay + 1));
  auto work = [&](size_t part, size_t parts) {
    // Part 0 takes the even indices and part 1 the odd ones, so the threads never write the same
    // element and need no lock. SolarToLunar must allow two calls at once.
    for (size_t i = part; i < dates.size(); i += parts) {
      const calendar_unit::CivilDate date =
          calendar_unit::DateOfDayNumber(firstDay + static_cast<int64_t>(i));
      dates[i] = calendar_unit::SolarToLunar(date.year, date.month, date.day);
    }
  };
  std::thread other(work, 1, 2);
  work(0, 2);
  other.join();
  return dates;
}

// A stretch of consecutive days within one lunar month, grown a day at a time: `first` stays the
// lunar date of its first day and `length` counts the days so far.
struct Run {
  int64_t firstDay;
  LunarDate first;
  uint32_t length;
};

// The next day must carry the same month fields and exactly the next lunar day: a run that began
// on day 1 and has 29 days takes only day 30.
bool Continues(const Run& run, const LunarDate& next) {
  return next.lunarYear == run.first.lunarYear && next.lunarMonth == run.first.lunarMonth &&
         next.leapMonth == run.first.leapMonth && next.longMonth == run.first.longMonth &&
         next.lunarDay == run.first.lunarDay + static_cast<int32_t>(run.length);
}

// A run as a whole month: the day its lunar day 1 falls on, and its fields.
struct Month {
  int64_t firstDay;
  LunarDate fields;
  uint32_t length;
};

// Every run is a whole month of 29 or 30 days as its longMonth says, except
// that the first may begin after its day 1 and the last end before its day 29.
std::vector<Month> MonthsOfRuns(const std::vector<Run>& runs) {
  std::vector<Month> months;
  for (size_t i = 0; i < runs.size(); ++i) {
    const Run& run = runs[i];
    Require(run.first.longMonth.has_value(), "a month without a long-month flag");
    // A flag of 0 gives 29 days and 1 gives 30; Encode later refuses other flag values.
    const uint32_t length = 29U + *run.first.longMonth;
    const bool first = i == 0;
    const bool last = i + 1 == runs.size();
    Require(run.first.lunarDay >= 1 && (first || run.first.lunarDay == 1),
            "a month that does not begin on lunar day 1");
    // Days of the month that precede the run. This can be above 0 for the first run only, when the
    // first solar year begins in the middle of a lunar month.
    const auto daysBefore = static_cast<uint32_t>(run.first.lunarDay - 1);
    // The last run may stop early because the days end on 31 December: 12 days of a 30-day month
    // pass there, but would fail anywhere else.
    Require(last ? daysBefore + run.length <= length : daysBefore + run.length == length,
            "a month whose days do not match its length");
    // The start moves back to lunar day 1: a first run beginning on lunar day 20 gets a firstDay
    // 19 days earlier. The length is that of the whole month, not of the days seen.
    months.push_back(Month{run.firstDay - daysBefore, run.first, length});
  }
  return months;
}

// Packs a month into one byte. The fields are joined without masks, so the checks must come before
// the shifts: a value too wide would spill into its neighbour's bits.
uint8_t Encode(const Month& month) {
  const LunarDate& d = month.fields;
  const int32_t startYear = calendar_unit::DateOfDayNumber(month.firstDay).year;
  // Relates the lunar year to the solar year in which the month begins: 1 when they are equal, 0
  // when the lunar year is one behind, as for a month of lunar year 1999 that begins in January
  // 2000.
  const int32_t yearField = d.lunarYear - startYear + 1;
  Require(d.lunarMonth >= 0 && d.lunarMonth < 16, "a lunar month outside 0 to 15");
  Require(d.leapMonth <= 1, "a leap flag other than 0 or 1");
  Require(*d.longMonth <= 1, "a long-month flag other than 0 or 1");
  Require(yearField == 0 || yearField == 1, "a lunar year too far from the solar year");
  using namespace calendar_tables;
  return static_cast<uint8_t>(uint32_t{*d.longMonth} << kMonthLongBit |
                              static_cast<uint32_t>(d.lunarMonth) << kMonthNumberShift |
                              uint32_t{d.leapMonth} << kMonthLeapBit |
                              static_cast<uint32_t>(yearField) << kMonthYearBit);
}

void Write(const std::string& path) {
  const int64_t firstDay = calendar_unit::DayNumber({kModelFirstYear, 1, 1});
  const int64_t lastDay = calendar_unit::DayNumber({kModelLastYear, 12, 31});
  const std::vector<LunarDate> days = EveryDay(firstDay, lastDay);

  // Folds the days into runs. Any break in the sequence starts a new run, even in the middle of a
  // month, and MonthsOfRuns then rejects the pieces.
  std::vector<Run> runs;
  for (size_t i = 0; i < days.size(); ++i) {
    if (!runs.empty() && Continues(runs.back(), days[i])) {
      ++runs.back().length;
    } else {
      runs.push_back(Run{firstDay + static_cast<int64_t>(i), days[i], 1});
    }
  }
  const std::vector<Month> months = MonthsOfRuns(runs);
  // The month holding 1 January of each year, and its days before it.
  std::vector<uint32_t> yearStarts;
  // This index only moves forward, since years and months both ascend, so one pass over the months
  // serves all the years.
  size_t month = 0;
  for (int32_t year = kModelFirstYear; year <= kModelLastYear; ++year) {
    const int64_t newYear = calendar_unit::DayNumber({year, 1, 1});
    while (months[month].firstDay + months[month].length <= newYear) ++month;
    // A month that begins on 12 December has 20 days before 1 January. The check keeps this count
    // within six bits and also catches a gap between months.
    const int64_t before = newYear - months[month].firstDay;
    Require(before >= 0 && before < 64, "a year start outside its month");
    yearStarts.push_back(static_cast<uint32_t>(month) << calendar_tables::kYearMonthShift |
                         static_cast<uint32_t>(before));
  }

  // Opened only once the runs, months and year starts have passed their checks, so a failure in
  // those leaves an existing file as it was. Binary mode keeps the line ends the same on every
  // platform.
  std::ofstream out(path, std::ios::binary);
  Require(static_cast<bool>(out), "cannot open " + path);
  out << "// SPDX-License-Identifier: MIT\n"
         "// Generated by calendar_tables/generator from the model's search (calendar_unit/):\n"
         "// scripts/regenerate-tables writes it, and a test checks it. Layout: model_table.h.\n"
         "#include \"model_table.h\"\n\n"
         "namespace calendar_tables {\n\n"
         "// clang-format off\n"
         "const uint8_t kModelMonths[] = {\n";
  char text[16];
  for (size_t i = 0; i < months.size(); ++i) {
    std::snprintf(text, sizeof text, "0x%02x,", Encode(months[i]));
    out << (i % 16 == 0 ? "    " : " ") << text << (i % 16 == 15 ? "\n" : "");
  }
  // A full last row has already ended its line, so only a partial one needs the newline here.
  out << (months.size() % 16 == 0 ? "" : "\n")
      << "};\n"
         "const uint32_t kModelMonthCount = sizeof kModelMonths / sizeof kModelMonths[0];\n\n"
         "const uint32_t kModelYearStarts[kModelYearCount] = {\n";
  for (size_t i = 0; i < yearStarts.size(); ++i) {
    std::snprintf(text, sizeof text, "0x%06x,", yearStarts[i]);
    out << (i % 10 == 0 ? "    " : " ") << text << (i % 10 == 9 ? "\n" : "");
  }
  out << (yearStarts.size() % 10 == 0 ? "" : "\n")
      << "};\n\n"
         "// LunarToSolar's first days of the months of the lunar years from "
      << kModelFirstYear << "; the deltas one lunar year a line.\n";
  // One loop fills both arrays, but they are printed one after the other, so the values are
  // collected first.
  std::vector<int64_t> bases;
  std::vector<std::vector<uint32_t>> deltas;
  for (int32_t year = kModelFirstYear; year <= kModelLastYear; ++year) {
    std::vector<uint32_t> row;
    // Two slots for each month number, the ordinary month and then the leap one: index 7 asks for
    // leap month 4.
    for (int32_t index = 0; index < 24; ++index) {
      const auto date = calendar_unit::LunarToSolar(year, index / 2 + 1, 1, index % 2 == 1);
      if (!date) {
        // Slot 0 supplies the base that the year's other slots are measured from, so it alone may
        // not be empty.
        Require(index > 0, "a year without an ordinary first month");
        row.push_back(calendar_tables::kNoMonth);
        continue;
      }
      // Days from 1 January of the solar year with the lunar year's number; 1 January itself is 0.
      const int64_t offset = calendar_unit::DayNumber(*date) - calendar_unit::DaysBeforeYear(year);
      if (index == 0) {
        Require(offset >= INT16_MIN && offset <= INT16_MAX, "a first month far from its year");
        bases.push_back(offset);
      }
      // Measures how far the month lies beyond its place if all months had 29 days. With base 35,
      // month 4 (index 6) at offset 124 gives 124 - 35 - 87 = 2.
      const int64_t delta = offset - bases.back() - 29 * (index / 2);
      // Staying below kNoMonth keeps a real delta distinct from the mark of an empty slot.
      Require(delta >= 0 && delta < calendar_tables::kNoMonth, "a month far from its place");
      row.push_back(static_cast<uint32_t>(delta));
    }
    deltas.push_back(row);
  }
  out << "const int16_t kModelMonthBases[kModelYearCount] = {\n";
  for (size_t i = 0; i < bases.size(); ++i) {
    out << (i % 16 == 0 ? "    " : " ") << bases[i] << "," << (i % 16 == 15 ? "\n" : "");
  }
  out << (bases.size() % 16 == 0 ? "" : "\n")
      << "};\n"
         "const uint8_t kModelMonthDeltas[kModelYearCount][24] = {\n";
  for (const std::vector<uint32_t>& row : deltas) {
    out << "    {";
    for (size_t index = 0; index < row.size(); ++index) {
      out << (index == 0 ? "" : ",") << row[index];
    }
    out << "},\n";
  }
  out << "};\n"
         "// clang-format on\n\n"
         "}  // namespace calendar_tables\n";
  // Flushing brings out errors of buffered writes before the stream is closed; closing can fail
  // too, so it has its own check.
  out.flush();
  Require(static_cast<bool>(out), "cannot write " + path);
  out.close();
  Require(!out.fail(), "cannot close " + path);
}

}  // namespace

// Exits with 2 for a wrong argument count, 1 when generation or writing throws, and 0 on success.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: write_model_table OUTPUT_FILE\n";
    return 2;
  }
  try {
    Write(argv[1]);
  } catch (const std::exception& error) {
    std::cerr << "write_model_table: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
