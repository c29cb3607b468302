// SPDX-License-Identifier: MIT
#include "ical/calendar_events.h"

#include <gtest/gtest.h>

namespace moonsheet {
namespace {

// Only month and day are padded to two digits. Year 0 with 2 and 29 gives "0", "02", "29", so
// "00229", and a negative year keeps its minus sign.
TEST(DateValue, YearWithoutLeadingZerosThenTwoDigitMonthAndDay) {
  struct Case {
    SolarDate date;
    std::string expected;
  };
  const Case cases[] = {
      {{2011, 2, 3}, "20110203"}, {{2012, 12, 31}, "20121231"}, {{999, 1, 1}, "9990101"},
      {{-5, 1, 1}, "-50101"},     {{0, 2, 29}, "00229"},        {{-2085, 10, 9}, "-20851009"},
      {{2299, 1, 1}, "22990101"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DateValue(c.date), c.expected);
  }
}

TEST(UtcTimestamp, DateAndTimeInUtc) {
  using namespace std::chrono;
  EXPECT_EQ(UtcTimestamp(sys_days{2024y / 2 / 10} + 3h + 4min + 5s), "20240210T030405Z");
  EXPECT_EQ(UtcTimestamp(sys_days{1999y / 12 / 31} + 23h + 59min + 59s), "19991231T235959Z");
}

// An all-day event's DTEND is exclusive, so it is the day after. Entry 0 takes the date of entry
// 1. The last entry has no successor and gets 1 January of its year plus one, here 2014, which is
// right only if the table ends on 31 December.
TEST(EndDate, NextEntryOrFirstJanuaryOfTheNextYear) {
  YearTable table;
  ClearYearTable(table);
  AppendDay(table, DayRecord{2013, 12, 30, 0, 11, 28, 0});
  AppendDay(table, DayRecord{2013, 12, 31, 0, 11, 29, 0});
  const SolarDate next = EndDate(table, 0);
  EXPECT_EQ(DateValue(next), "20131231");
  EXPECT_EQ(DateValue(EndDate(table, 1)), "20140101");
}

// Each parameter brings its own semicolon, in the order given; with none, the colon follows the
// name directly.
TEST(IcalWriter, OneContentLinePerPropertyEndedByCrLf) {
  StringSink out;
  IcalWriter writer(out);
  const Parameter parameters[] = {{"VALUE", "DATE"}, {"X-A", "b"}};
  writer.Write({"BEGIN", {}, "VEVENT"});
  writer.Write({"DTSTART", parameters, "20240210"});
  EXPECT_EQ(out.Text(), "BEGIN:VEVENT\r\nDTSTART;VALUE=DATE;X-A=b:20240210\r\n");
}

// Of the lunar days 1.1, 1.2 and 1.3 only the first becomes an event. The days left out must still
// be in the table, since the DTEND of 1.1 is the date of the 1.2 entry.
TEST(WriteYearEvents, FiveLinesPerKeptDayInTableOrder) {
  YearTable table;
  ClearYearTable(table);
  AppendDay(table, DayRecord{2011, 2, 3, 2011, 1, 1, 0});
  AppendDay(table, DayRecord{2011, 2, 4, 2011, 1, 2, 0});
  AppendDay(table, DayRecord{2011, 2, 5, 2011, 1, 3, 0});
  StringSink out;
  IcalWriter writer(out);
  WriteYearEvents(writer, table);
  EXPECT_EQ(out.Text(),
            "BEGIN:VEVENT\r\n"
            "SUMMARY:1.1\r\n"
            "DTSTART;VALUE=DATE:20110203\r\n"
            "DTEND;VALUE=DATE:20110204\r\n"
            "END:VEVENT\r\n");
}

}  // namespace
}  // namespace moonsheet
