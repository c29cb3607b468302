// SPDX-License-Identifier: MIT
// The 간지 names of lunar years, the days of the week, the next day of each
// family day and its round birthday.
#include "family_days/today.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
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
      const std::string expected = "D-1\t" + DateWithWeekday(CivilFromDays(main)) + "\t" + title;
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

TEST(Weekdays, NamedInTheirOrderFromDaysEveryoneCanLookUp) {
  // gregorian::WeekdayFromDays is held to Zeller's congruence on every day
  // of twenty thousand years; here its names, in both languages.
  const std::vector<std::string> korean = {"일", "월", "화", "수", "목", "금", "토"};
  const std::vector<std::string> english = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  const auto indexOf = [](const std::vector<std::string>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) - names.begin();
  };
  const struct {
    SolarDate date;
    const char* korean;
    const char* english;
  } known[] = {
      {{1, 1, 1}, "월", "Mon"},
      {{1970, 1, 1}, "목", "Thu"},
      {{2000, 1, 1}, "토", "Sat"},
      {{2026, 2, 17}, "화", "Tue"},
  };
  for (const auto& day : known) {
    EXPECT_EQ(WeekdayName(DayNumber(day.date)), day.korean) << FormatSolarDate(day.date);
    EXPECT_EQ(WeekdayName(DayNumber(day.date), Language::English), day.english)
        << FormatSolarDate(day.date);
  }
  // Each day's name follows the day before's, the same in both languages.
  for (int64_t day = DaysFromCivil(1900, 1, 1); day <= DaysFromCivil(2300, 12, 31); ++day) {
    const auto index = indexOf(korean, WeekdayName(day));
    ASSERT_EQ(index, (indexOf(korean, WeekdayName(day - 1)) + 1) % 7) << day;
    ASSERT_EQ(indexOf(english, WeekdayName(day, Language::English)), index) << day;
  }
  EXPECT_EQ(DateWithWeekday({1970, 1, 1}), "1970-01-01 (목)");
  EXPECT_EQ(DateWithWeekday({2000, 1, 1}, Language::English), "2000-01-01 (Sat)");
}

TEST(RoundBirthdays, SixtiethAndThe70th80th90thYearsOfTheKoreanCount) {
  // 만 나이 as a birthday's title counts it: one less than the year of life.
  struct Case {
    int32_t age;
    const char* name;
    const char* english;
  };
  const Case named[] = {
      {60, "환갑", "hwangap, the 61st year"},
      {69, "칠순", "chilsun, the 70th year"},
      {79, "팔순", "palsun, the 80th year"},
      {89, "구순", "gusun, the 90th year"},
  };
  for (int32_t age = -1; age <= 120; ++age) {
    const auto found = std::find_if(std::begin(named), std::end(named),
                                    [age](const Case& c) { return c.age == age; });
    EXPECT_EQ(RoundBirthdayName(age), found == std::end(named) ? "" : found->name) << age;
    EXPECT_EQ(RoundBirthdayName(age, Language::English),
              found == std::end(named) ? "" : found->english)
        << age;
  }
}

TEST(TodayView, NamesTheRoundBirthdaysOfTheDaysListed) {
  // On 2026-02-17 (lunar 2026-01-01), birthdays on 3.15 of lunar 2026 by
  // the year of birth; one with a year of death is no birthday of the living.
  const auto calendar = MakeOfficialCalendar(1);
  DateConverter converter(*calendar, "공식 음력");
  struct Case {
    const char* name;
    int32_t born;
    std::optional<int32_t> died;
    const char* round;
  };
  const Case cases[] = {
      {"가", 1966, {}, "환갑"}, {"나", 1957, {}, "칠순"}, {"다", 1947, {}, "팔순"},
      {"라", 1937, {}, "구순"}, {"마", 1965, {}, ""},     {"바", 1956, {}, ""},
      {"사", 1967, {}, ""},     {"아", 1966, 2020, ""},
  };
  FamilyDayOptions family;
  for (const Case& c : cases) {
    Anniversary birthday{c.name, 3, 15, false};
    birthday.bornYear = c.born;
    birthday.diedYear = c.died;
    family.anniversaries.push_back(birthday);
  }
  const auto read = TodayOf(*calendar, converter, {2026, 2, 17}, family);
  ASSERT_TRUE(std::holds_alternative<TodayView>(read));
  const TodayView& view = std::get<TodayView>(read);
  EXPECT_EQ(view.lunar, (LunarDate{2026, 1, false, 1}));
  ASSERT_EQ(view.upcoming.size(), std::size(cases));
  const std::vector<std::string> lines = TodayLines(view);
  ASSERT_EQ(lines.size(), std::size(cases) + 1);
  EXPECT_EQ(lines[0], "2026-02-17 (화)\t음력 2026년 1월 1일\t병오년 말띠");
  const int64_t birthday =
      DayNumber(std::get<SolarDate>(converter.ToSolar(LunarDate{2026, 3, false, 15})));
  const std::string when = DaysLeftText(birthday - DaysFromCivil(2026, 2, 17)) + "\t" +
                           DateWithWeekday(CivilFromDays(birthday)) + "\t";
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const UpcomingDay& day = view.upcoming[i];
    EXPECT_EQ(day.day, birthday) << c.name;
    EXPECT_EQ(RoundBirthdayName(day.birthdayAge), c.round) << c.name;
    const std::string title = std::string(c.name) + " (만 " + std::to_string(2026 - c.born) + "세" +
                              (c.died ? ", " + std::to_string(2026 - *c.died) + "주기" : "") + ")";
    EXPECT_EQ(lines[i + 1], when + title + (*c.round != '\0' ? "\t" + std::string(c.round) : ""));
  }
  // In English the line names the round birthday in English.
  EXPECT_EQ(TodayLines(view, Language::English)[1],
            DaysLeftText(birthday - DaysFromCivil(2026, 2, 17)) + "\t" +
                DateWithWeekday(CivilFromDays(birthday), Language::English) +
                "\t가 (만 60세)\thwangap, the 61st year");
}

}  // namespace
}  // namespace moonsheet
