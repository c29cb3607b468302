// SPDX-License-Identifier: MIT
// A solar date as people write it, and the day a calendar keeps for a lunar
// month and day that its year lacks.
#include "calendar/date_reading.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "calendar/date_conversion.h"
#include "calendar/official_source.h"

namespace moonsheet {
namespace {

TEST(ReadSolarDate, EveryFormNamesTheSameDay) {
  const SolarDate today{2026, 3, 1};
  // (text, the date it names)
  const std::pair<const char*, SolarDate> cases[] = {
      {"2026-12-17", {2026, 12, 17}},
      {"2026.12.17", {2026, 12, 17}},
      {"2026/12/17", {2026, 12, 17}},
      {"2026년 12월 17일", {2026, 12, 17}},
      {"2026년12월17일", {2026, 12, 17}},
      {"2026. 12. 17.", {2026, 12, 17}},
      {"2026. 12. 17", {2026, 12, 17}},
      {" 2026/12/17\t", {2026, 12, 17}},
      {"2026-1-5", {2026, 1, 5}},
      {"2026.1.5", {2026, 1, 5}},
      {"2026년 1월 5일", {2026, 1, 5}},
      {"2024.02.29", {2024, 2, 29}},
      {"0999.01.05", {999, 1, 5}},
      {"오늘", today},
      {" today ", today},
      {"Today", today},
  };
  for (const auto& [text, date] : cases) {
    const std::optional<SolarDate> read = ReadSolarDate(text, today);
    ASSERT_TRUE(read.has_value()) << text;
    EXPECT_EQ(DayNumber(*read), DayNumber(date)) << text;
  }
}

TEST(ReadSolarDate, RefusesWhatIsNotADateAndSaysWhichFormsAre) {
  for (const char* bad : {
           "",
           "2025-02-29",           // not a leap year
           "2026.02.30",           // no such day
           "2026/13/01",           // no such month
           "2026년 0월 1일",       // nor this one
           "26-12-17",             // a year of two digits
           "2026-123-1",           // a month of three digits
           "2026.12-17",           // two separators
           "2026-12-17.",          // the closing dot of the dot form alone
           "2026//12/17",          // a separator twice
           "2026년 12월 17",       // no 일
           "2026년 12월 17일 뒤",  // more after the date
           "12월 17일",            // no year
           "-2026-12-17",          // a sign
           "2026-12-17\x1b[2J",    // a control after it
           "어제",                 // only today has a word
           "todays",               // nor another word
       }) {
    EXPECT_FALSE(ReadSolarDate(bad, SolarDate{2026, 3, 1}).has_value()) << bad;
  }
  // A word of today names nothing when today is not known.
  EXPECT_FALSE(ReadSolarDate("오늘", std::nullopt).has_value());
  EXPECT_TRUE(NamesToday(" 오늘"));
  EXPECT_FALSE(NamesToday("오늘은"));

  EXPECT_EQ(NotADateText("x\x1b", Language::Korean),
            "날짜(YYYY-MM-DD, YYYY.MM.DD, YYYY/MM/DD, YYYY년 MM월 DD일, 오늘)가 아닙니다: x\\x1b");
  EXPECT_EQ(NotADateText("x", Language::English),
            "not a date (YYYY-MM-DD, YYYY.MM.DD, YYYY/MM/DD, YYYY년 MM월 DD일 or today): x");
}

// A lunar year whose 12th month has 29 days on the official calendar, found
// by computing from 2020 on.
const LunarMonthSpan& ShortTwelfthMonth(const std::vector<LunarMonthSpan>& months) {
  for (const LunarMonthSpan& month : months) {
    if (month.month == 12 && !month.leap && month.length == 29) {
      return month;
    }
  }
  throw std::runtime_error("no 12th month of 29 days");
}

TEST(DayKept, DayThirtyOfAMonthOfTwentyNineDaysIsKeptOnItsLastDay) {
  const auto calendar = MakeOfficialCalendar(1);
  const std::vector<LunarMonthSpan> months = calendar->MonthsCovering(2020, 2040);
  const LunarMonthSpan& twelfth = ShortTwelfthMonth(months);
  const int32_t year = twelfth.lunarYear;
  DateConverter converter(*calendar, std::string(kOfficialConversionName));
  const LunarDate asked{year, 12, false, 30};
  // The date itself does not exist, and is refused as ever.
  EXPECT_TRUE(std::holds_alternative<std::string>(converter.ToSolar(asked)));
  const LunarDate kept = converter.DayKept(asked);
  EXPECT_EQ(kept, (LunarDate{year, 12, false, 29}));
  const auto solar = converter.ToSolar(kept);
  ASSERT_TRUE(std::holds_alternative<SolarDate>(solar));
  EXPECT_EQ(DayNumber(std::get<SolarDate>(solar)), twelfth.FirstDayNumber() + 28);
  EXPECT_EQ(converter.DayMovedText(asked, kept),
            "참고: 음력 " + std::to_string(year) +
                "년 12월은 29일까지라 12월 30일을 12월 29일에 둡니다.");
  DateConverter english(*calendar, "the official calendar", Language::English);
  EXPECT_EQ(english.DayMovedText(asked, kept),
            "Note: lunar " + std::to_string(year) + "-12 has 29 days only: 12.30 falls on 12.29.");

  // A day the month has, a month of 30 days, a leap month the year lacks and
  // a year the calendar does not serve are left as they are.
  for (const LunarDate& date : {LunarDate{year, 12, false, 29}, LunarDate{year, 13, false, 30},
                                LunarDate{year, 12, true, 30}, LunarDate{2299, 12, false, 30}}) {
    EXPECT_EQ(converter.DayKept(date), date) << FormatLunarDate(date);
  }
  for (const LunarMonthSpan& month : months) {
    if (month.length == 30) {
      const LunarDate thirtieth{month.lunarYear, month.month, month.leap, 30};
      EXPECT_EQ(converter.DayKept(thirtieth), thirtieth) << FormatLunarDate(thirtieth);
    }
  }
}

}  // namespace
}  // namespace moonsheet
