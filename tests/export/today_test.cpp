// SPDX-License-Identifier: MIT
// The 간지 names of lunar years and the next day of each family day.
#include "today.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lunar_calendar.h"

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

}  // namespace
}  // namespace moonsheet
