// SPDX-License-Identifier: MIT
// The engine against the months of the published calendar, row by row.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>

#include "official_calendar/official_calendar.h"
#include "tests/official_calendar/computed_months.h"

namespace official_calendar {
namespace {

// Compares each month row of a published table with the month the engine computes.
// ReadPublishedMonths parses the file named by OFFICIAL_MONTHS_TSV into LunarMonth values, keeping
// each row's line number for the failure messages. The test then indexes the engine's months by
// lunar year, month and leap flag and looks up each row, so row order doesn't matter.
struct PublishedMonth {
  int lineNumber;
  LunarMonth month;
};

// The dashes are read as characters so that the month and day are not taken for negative numbers:
// "2033-08-25" gives 2033, 8 and 25.
CivilDay ParseIsoDate(const std::string& text) {
  int year = 0;
  int month = 0;
  int day = 0;
  char dash1 = 0;
  char dash2 = 0;
  std::istringstream in(text);
  in >> year >> dash1 >> month >> dash2 >> day;
  return CivilDay{year, static_cast<int16_t>(month), static_cast<int16_t>(day)};
}

// A file that can't be opened gives an empty list, which the caller must check for.
std::vector<PublishedMonth> ReadPublishedMonths() {
  std::ifstream file(OFFICIAL_MONTHS_TSV);
  std::vector<PublishedMonth> rows;
  std::string line;
  int lineNumber = 0;
  while (std::getline(file, line)) {
    // Counted before any line is skipped, so the number matches the file's own.
    ++lineNumber;
    // rfind with position 0 tests for a prefix, here the column header.
    if (line.empty() || line[0] == '#' || line.rfind("lunar_year", 0) == 0) continue;
    std::istringstream fields(line);
    int lunarYear = 0;
    int month = 0;
    int leap = 0;
    std::string firstDay;
    int days = 0;
    fields >> lunarYear >> month >> leap >> firstDay >> days;
    rows.push_back({lineNumber, LunarMonth{lunarYear, static_cast<int16_t>(month), leap == 1,
                                           ParseIsoDate(firstDay), static_cast<int16_t>(days)}});
  }
  return rows;
}

std::string Describe(const LunarMonth& m) {
  std::ostringstream out;
  out << m.lunarYear << '/' << (m.leap ? "leap " : "") << m.month << " from " << m.firstDay.year
      << '-' << m.firstDay.month << '-' << m.firstDay.day << ", " << m.length << " days";
  return out.str();
}

TEST(PublishedMonthsTest, EveryRowAgreesWithTheEngine) {
  const std::vector<PublishedMonth> rows = ReadPublishedMonths();
  // Without this, an unread table would pass with nothing compared.
  ASSERT_GT(rows.size(), 1500u) << "cannot read " << OFFICIAL_MONTHS_TSV;

  // The leap flag belongs in the key because a leap month shares its year and number with the
  // ordinary month before it.
  std::map<std::tuple<int32_t, int16_t, bool>, LunarMonth> computed;
  for (const LunarMonth& m : testing::MonthsOfPublishedRange()) {
    computed.emplace(std::make_tuple(m.lunarYear, m.month, m.leap), m);
  }
  int disagreements = 0;
  for (const PublishedMonth& row : rows) {
    const auto found =
        computed.find(std::make_tuple(row.month.lunarYear, row.month.month, row.month.leap));
    if (found == computed.end()) {
      // Not fatal, so one run reports every differing row.
      ADD_FAILURE() << "line " << row.lineNumber << ": the engine has no month "
                    << Describe(row.month);
      ++disagreements;
    } else if (!(found->second == row.month)) {
      ADD_FAILURE() << "line " << row.lineNumber << ": published " << Describe(row.month)
                    << ", computed " << Describe(found->second);
      ++disagreements;
    }
  }
  EXPECT_EQ(disagreements, 0) << "of " << rows.size() << " published months";
}

}  // namespace
}  // namespace official_calendar
