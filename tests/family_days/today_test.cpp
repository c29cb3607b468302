// SPDX-License-Identifier: MIT
// The 간지 names of lunar years and the next day of each family day.
#include "family_days/today.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "calendar/date_conversion.h"
#include "calendar/lunar_calendar.h"
#include "calendar/official_source.h"

namespace moonsheet {
namespace {

TEST(GanjiYear, NamesAndAnimalsAroundTheCycle) {
  // 1984 began a sixty-year cycle (갑자, 쥐); the others count from it by hand.
  struct Case {
    int32_t year;
    const char* name;
    const char* animal;
    const char* englishName;
    const char* englishAnimal;
  };
  const Case cases[] = {
      {1984, "갑자년", "쥐띠", "Gap-ja year", "Rat"},
      {2025, "을사년", "뱀띠", "Eul-sa year", "Snake"},
      {2026, "병오년", "말띠", "Byeong-o year", "Horse"},
      {2043, "계해년", "돼지띠", "Gye-hae year", "Pig"},
      {2044, "갑자년", "쥐띠", "Gap-ja year", "Rat"},
      {4, "갑자년", "쥐띠", "Gap-ja year", "Rat"},
      {3, "계해년", "돼지띠", "Gye-hae year", "Pig"},
      {-56, "갑자년", "쥐띠", "Gap-ja year", "Rat"},
      {1, "신유년", "닭띠", "Sin-yu year", "Rooster"},
      {2027, "정미년", "양띠", "Jeong-mi year", "Goat"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GanjiYearName(c.year), c.name) << c.year;
    EXPECT_EQ(ZodiacName(c.year), c.animal) << c.year;
    EXPECT_EQ(GanjiYearName(c.year, Language::English), c.englishName) << c.year;
    EXPECT_EQ(ZodiacName(c.year, Language::English),
              std::string("the year of the ") + c.englishAnimal)
        << c.year;
  }
}

TEST(GanjiDay, NamesAroundTheCycle) {
  // Almanacs give 1949-10-01 as a 갑자 day and 2000-01-01 as a 무오 day; the
  // others count from them through Julian day numbers, sixty days to a cycle.
  struct Case {
    int32_t year;
    int16_t month;
    int16_t day;
    const char* name;
    const char* englishName;
  };
  const Case cases[] = {
      {1949, 10, 1, "갑자일", "Gap-ja day"},  {1949, 9, 30, "계해일", "Gye-hae day"},
      {1949, 11, 30, "갑자일", "Gap-ja day"}, {2000, 1, 1, "무오일", "Mu-o day"},
      {1970, 1, 1, "신사일", "Sin-sa day"},   {1969, 12, 31, "경진일", "Gyeong-jin day"},
      {1, 1, 1, "기묘일", "Gi-myo day"},      {2298, 12, 31, "을축일", "Eul-chuk day"},
  };
  for (const Case& c : cases) {
    const int64_t day = DaysFromCivil(c.year, c.month, c.day);
    EXPECT_EQ(GanjiDayName(day), c.name) << c.year << "-" << c.month << "-" << c.day;
    EXPECT_EQ(GanjiDayName(day, Language::English), c.englishName) << c.year;
  }
}

TEST(UpcomingDays, FirstOfEachTitleFromTodayWithinAYear) {
  const int64_t today = DaysFromCivil(2026, 2, 17);
  const std::vector<DayEvent> events = {
      {today - 1, "설날", "a"},   {today, "설날", "b"},       {today + 1, "설날", "c"},
      {today + 30, "생신", "d"},  {today + 365, "제사", "e"}, {today + 366, "먼 날", "f"},
      {today + 400, "생신", "g"},
  };
  const std::vector<UpcomingDay> upcoming = UpcomingDays(events, today);
  ASSERT_EQ(upcoming.size(), 3u);
  EXPECT_EQ(upcoming[0].title, "설날");
  EXPECT_EQ(upcoming[0].daysLeft, 0);
  EXPECT_EQ(upcoming[1].title, "생신");
  EXPECT_EQ(upcoming[1].daysLeft, 30);
  EXPECT_EQ(upcoming[2].title, "제사");
  EXPECT_EQ(upcoming[2].daysLeft, 365);
  EXPECT_EQ(DaysLeftText(0), "D-DAY");
  EXPECT_EQ(DaysLeftText(12), "D-12");
}

// The published first day of the ordinary month of each lunar year, from the
// table of published months (test data only).
std::map<std::pair<int32_t, int16_t>, int64_t> PublishedFirstDays() {
  std::ifstream file(OFFICIAL_MONTHS_TSV);
  std::map<std::pair<int32_t, int16_t>, int64_t> firstDays;
  std::string line;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#' || line.starts_with("lunar_year")) {
      continue;
    }
    std::istringstream fields(line);
    int32_t year = 0;
    int month = 0;
    int leap = 0;
    std::string firstDay;
    fields >> year >> month >> leap >> firstDay;
    const std::optional<SolarDate> date = ParseSolarDate(firstDay);
    if (leap == 0 && date) {
      firstDays[{year, static_cast<int16_t>(month)}] = DayNumber(*date);
    }
  }
  return firstDays;
}

// 설날 and 추석 of the published years: the day itself titled as the holiday,
// the days before and after as its 연휴; today counts to the day itself.
TEST(Holidays, SeollalAndChuseokOnThePublishedDaysWithTheirHolidaysAround) {
  const auto published = PublishedFirstDays();
  const auto calendar = MakeOfficialCalendar(1);
  const std::vector<LunarMonthSpan> months = calendar->MonthsCovering(2026, 2029);
  FamilyDayOptions options;
  options.holidays = true;
  const std::vector<DayEvent> events = LunarFileEvents(months, {}, {}, 2026, 2029, options);
  const auto titlesOn = [&](int64_t day) {
    std::vector<std::string> titles;
    for (const DayEvent& event : events) {
      if (event.day == day) {
        titles.push_back(event.summary);
      }
    }
    return titles;
  };
  DateConverter converter(*calendar, "공식 음력");
  for (const int32_t year : {2027, 2028, 2029}) {
    const auto newYear = published.find({year, int16_t{1}});
    const auto eighth = published.find({year, int16_t{8}});
    ASSERT_NE(newYear, published.end()) << "cannot read " << OFFICIAL_MONTHS_TSV;
    ASSERT_NE(eighth, published.end()) << year;
    for (const auto& [main, title] : {std::pair{newYear->second, std::string("설날")},
                                      std::pair{eighth->second + 14, std::string("추석")}}) {
      EXPECT_EQ(titlesOn(main), std::vector<std::string>{title}) << year;
      EXPECT_EQ(titlesOn(main - 1), std::vector<std::string>{title + " 연휴"}) << year;
      EXPECT_EQ(titlesOn(main + 1), std::vector<std::string>{title + " 연휴"}) << year;

      // On the first day of the 연휴, today counts one day to the holiday
      // itself and names no 연휴.
      const auto lines = TodayLines(*calendar, converter, CivilFromDays(main - 1), options);
      const auto* shown = std::get_if<std::vector<std::string>>(&lines);
      ASSERT_NE(shown, nullptr);
      const std::string expected = "D-1\t" + FormatSolarDate(CivilFromDays(main)) + "\t" + title;
      EXPECT_NE(std::find(shown->begin(), shown->end(), expected), shown->end())
          << year << " " << expected;
      for (const std::string& line : *shown) {
        EXPECT_EQ(line.find("연휴"), std::string::npos) << line;
      }
    }
  }
  // The holidays of 2027, as published: 설날 2027-02-07, 추석
  // 2027-09-15.
  EXPECT_EQ(published.at({2027, int16_t{1}}), DaysFromCivil(2027, 2, 7));
  EXPECT_EQ(published.at({2027, int16_t{8}}) + 14, DaysFromCivil(2027, 9, 15));
}

TEST(UpcomingDays, OneSeriesIsOneFamilyDayWhateverItsTitles) {
  const int64_t today = DaysFromCivil(2026, 2, 17);
  std::vector<DayEvent> events = {
      {today + 10, "어머니 생신 (만 70세)", "a"},
      {today + 364, "어머니 생신 (만 71세)", "b"},
      {today + 20, "설날 연휴", "c"},
  };
  events[0].series = events[1].series =
      "\x1F"
      "mother";
  events[2].upcoming = false;
  const std::vector<UpcomingDay> upcoming = UpcomingDays(events, today);
  ASSERT_EQ(upcoming.size(), 1u);
  EXPECT_EQ(upcoming[0].title, "어머니 생신 (만 70세)");
  EXPECT_EQ(upcoming[0].daysLeft, 10);
}

}  // namespace
}  // namespace moonsheet
