// SPDX-License-Identifier: MIT
// The titles of the file's events as a family would write them: what an
// anniversary's title says of its day in one pair of parentheses, and a
// holiday on a marked day as one event with the marker.
#include "family_days/family_events.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "calendar/lunar_calendar.h"
#include "calendar/official_source.h"
#include "family_days/day_markers.h"
#include "ical/event_uids.h"

namespace moonsheet {
namespace {

// The events of one solar day.
std::vector<DayEvent> EventsOn(const std::vector<DayEvent>& events, int64_t day) {
  std::vector<DayEvent> onDay;
  std::copy_if(events.begin(), events.end(), std::back_inserter(onDay),
               [day](const DayEvent& event) { return event.day == day; });
  return onDay;
}

std::vector<std::string> Titles(const std::vector<DayEvent>& events) {
  std::vector<std::string> titles;
  for (const DayEvent& event : events) {
    titles.push_back(event.summary);
  }
  return titles;
}

TEST(AnniversaryTitles, OnePairOfParenthesesForEveryCombination) {
  // The official calendar's lunar 2025 has a leap 6th month.
  const auto calendar = MakeOfficialCalendar(1);
  const std::vector<LunarMonthSpan> months = calendar->MonthsCovering(2025, 2026);
  const LunarMonthSpan* leapSixth = FindMonth(months, 2025, 6, true);
  const LunarMonthSpan* sixth = FindMonth(months, 2025, 6, false);
  ASSERT_NE(leapSixth, nullptr);
  ASSERT_NE(sixth, nullptr);
  struct Case {
    std::optional<int32_t> born;
    std::optional<int32_t> died;
    bool eve;
    const char* title;  // in lunar 2025, with a leap month or without
  };
  const Case cases[] = {
      {{}, {}, false, "아버지"},
      {{}, {}, true, "아버지 (기일 전날)"},
      {1956, {}, false, "아버지 (만 69세)"},
      {1956, {}, true, "아버지 (만 69세, 기일 전날)"},
      {{}, 2019, false, "아버지 (6주기)"},
      {{}, 2019, true, "아버지 (6주기, 기일 전날)"},
      {1956, 2019, false, "아버지 (만 69세, 6주기)"},
      {1956, 2019, true, "아버지 (만 69세, 6주기, 기일 전날)"},
  };
  for (const Case& c : cases) {
    for (const bool leap : {false, true}) {
      Anniversary anniversary{"아버지", 6, 10, leap, c.eve};
      anniversary.bornYear = c.born;
      anniversary.diedYear = c.died;
      EXPECT_EQ(AnniversaryTitle(anniversary, 2025), c.title) << leap;
      FamilyDayOptions options;
      options.anniversaries = {anniversary};
      const std::vector<DayEvent> events = LunarFileEvents(months, {}, {}, 2025, 2025, options);
      // The leap month shows in the day, never in the title.
      const int64_t day = (leap ? leapSixth : sixth)->FirstDayNumber() + 10 - 1 - (c.eve ? 1 : 0);
      EXPECT_EQ(Titles(EventsOn(events, day)), std::vector<std::string>{c.title})
          << c.title << " " << leap;
    }
  }
  // Nothing up to the year of the birth or the death.
  EXPECT_EQ(AnniversaryTitle({"a", 1, 1, false, false, {}, {}, 2025}, 2025), std::nullopt);
  EXPECT_EQ(AnniversaryTitle({"a", 1, 1, false, false, {}, {}, {}, 2026}, 2025), std::nullopt);
  EXPECT_EQ(TitleWithNotes("설날", {}), "설날");
  EXPECT_EQ(TitleWithNotes("설날", {"1.1"}), "설날 (1.1)");
}

TEST(AnniversaryTitles, UidsStayThoseWrittenBeforeTheTitlesChanged) {
  // UIDs from the file that the release before this title form wrote for
  // 11.30/전날/별세:2019 할아버지 제사 and 1.1/전날/생년:1940/별세:2010 증조
  // 제사 (its titles then "할아버지 제사 (6주기) (기일 전날)" and "증조 제사
  // (만 85세) (15주기) (기일 전날)"): a client that imported it updates
  // these events instead of doubling them.
  const auto calendar = MakeOfficialCalendar(1);
  FamilyDayOptions options;
  Anniversary rite{"할아버지 제사", 11, 30, false, true};
  rite.diedYear = 2019;
  Anniversary elder{"증조 제사", 1, 1, false, true};
  elder.bornYear = 1940;
  elder.diedYear = 2010;
  options.anniversaries = {rite, elder};
  const std::vector<DayEvent> events =
      LunarFileEvents(calendar->MonthsCovering(2024, 2026), {}, {}, 2025, 2026, options);
  const auto uidOf = [&](std::string_view title) {
    const auto found = std::find_if(events.begin(), events.end(),
                                    [&](const DayEvent& event) { return event.summary == title; });
    return found == events.end() ? std::string("(none)") : found->uid;
  };
  EXPECT_EQ(uidOf("할아버지 제사 (6주기, 기일 전날)"),
            "20260117-event-f1b690013f8ff733@moonsheet.lunar");
  EXPECT_EQ(uidOf("증조 제사 (만 85세, 15주기, 기일 전날)"),
            "20250128-event-35aa1d2e5df3869b@moonsheet.lunar");
}

// The official calendar's months of lunar 2024 to 2026 and the day of a
// lunar date in them.
class MergedHolidays : public testing::Test {
 protected:
  void SetUp() override {
    calendar_ = MakeOfficialCalendar(1);
    months_ = calendar_->MonthsCovering(2024, 2026);
  }

  int64_t DayOf(int32_t year, int16_t month, int16_t day) const {
    return FindMonth(months_, year, month, false)->FirstDayNumber() + day - 1;
  }

  // The events of the solar years with holidays and the day markers chosen.
  std::vector<DayEvent> Events(int32_t first, int32_t last, const DayMarkerChoice& markers) const {
    FamilyDayOptions options;
    options.holidays = true;
    return LunarFileEvents(months_, {}, DayMarkersOfMonths(months_, first, last, false, markers),
                           first, last, options);
  }

  std::unique_ptr<LunarCalendar> calendar_;
  std::vector<LunarMonthSpan> months_;
};

TEST_F(MergedHolidays, AHolidayOnAMarkedDayIsOneEventWithTheHolidaysUid) {
  const int16_t lastOfTwelfth = FindMonth(months_, 2024, 12, false)->length;
  struct Case {
    int64_t day;
    const char* holiday;
    const char* withMarkers;  // its title among the default day markers
  };
  const Case cases[] = {
      {DayOf(2024, 12, lastOfTwelfth), "설날 연휴",
       lastOfTwelfth == 30 ? "설날 연휴 (12.30)" : "설날 연휴 (12.29)"},
      {DayOf(2025, 1, 1), "설날", "설날 (1.1)"},
      {DayOf(2025, 1, 2), "설날 연휴", "설날 연휴"},  // 2 is not marked
      {DayOf(2025, 1, 15), "정월대보름", "정월대보름 (1.15)"},
      {DayOf(2025, 4, 8), "부처님오신날", "부처님오신날"},
      {DayOf(2025, 5, 5), "단오", "단오 (5.5)"},
      {DayOf(2025, 7, 7), "칠석", "칠석"},
      {DayOf(2025, 8, 15), "추석", "추석 (8.15)"},
  };
  const DayMarkerChoice none = *ParseDayMarkerList("none");
  const std::vector<DayEvent> marked = Events(2025, 2025, DayMarkerChoice{});
  const std::vector<DayEvent> unmarked = Events(2025, 2025, none);
  // Another window holds the same events on the same days.
  const std::vector<DayEvent> wider = Events(2024, 2026, DayMarkerChoice{});
  for (const Case& c : cases) {
    const std::vector<DayEvent> onDay = EventsOn(marked, c.day);
    const std::vector<DayEvent> plain = EventsOn(unmarked, c.day);
    ASSERT_EQ(Titles(onDay), std::vector<std::string>{c.withMarkers}) << c.holiday;
    ASSERT_EQ(Titles(plain), std::vector<std::string>{c.holiday}) << c.holiday;
    EXPECT_EQ(onDay[0].uid, plain[0].uid) << c.holiday;
    EXPECT_NE(onDay[0].uid, DayMarkerUid(c.day)) << c.holiday;
    EXPECT_EQ(onDay[0].upcoming, plain[0].upcoming) << c.holiday;
    const std::vector<DayEvent> inWider = EventsOn(wider, c.day);
    ASSERT_EQ(inWider.size(), 1u) << c.holiday;
    EXPECT_EQ(inWider[0].summary, onDay[0].summary) << c.holiday;
    EXPECT_EQ(inWider[0].uid, onDay[0].uid) << c.holiday;
  }
  // Days without a holiday keep their markers, under their own UIDs.
  const int64_t tenth = DayOf(2025, 1, 10);
  ASSERT_EQ(EventsOn(marked, tenth).size(), 1u);
  EXPECT_EQ(EventsOn(marked, tenth)[0].summary, "1.10");
  EXPECT_EQ(EventsOn(marked, tenth)[0].uid, DayMarkerUid(tenth));
  // Only the markers of the choice: with 1 and 15 단오 stands alone.
  const std::vector<DayEvent> firstAndFull = Events(2025, 2025, *ParseDayMarkerList("1,15"));
  EXPECT_EQ(Titles(EventsOn(firstAndFull, DayOf(2025, 5, 5))), std::vector<std::string>{"단오"});
  EXPECT_EQ(Titles(EventsOn(firstAndFull, DayOf(2025, 8, 15))),
            std::vector<std::string>{"추석 (8.15)"});
}

TEST(MergedHolidayTitles, LeapMarksAndTheWinterSolsticeOnAMarkedDay) {
  // A leap 12th month: 설날 연휴 on its last day, marked 윤12.29 with --mark-leap.
  const std::vector<LunarMonthSpan> months = {
      {2033, 12, false, {2034, 1, 20}, 30},
      {2033, 12, true, {2034, 2, 19}, 29},
      {2034, 1, false, {2034, 3, 20}, 30},
  };
  FamilyDayOptions options;
  options.holidays = true;
  options.markLeap = true;
  const auto leapEvents = LunarFileEvents(months, {}, DayMarkersOfMonths(months, 2034, 2034, true),
                                          2034, 2034, options);
  EXPECT_EQ(Titles(EventsOn(leapEvents, DaysFromCivil(2034, 3, 19))),
            std::vector<std::string>{"설날 연휴 (윤12.29)"});
  EXPECT_EQ(Titles(EventsOn(leapEvents, DaysFromCivil(2034, 3, 20))),
            std::vector<std::string>{"설날 (1.1)"});

  // 동지 on lunar 11.10, with the terms too: one event, the holiday's.
  const std::vector<LunarMonthSpan> winter = {{2025, 11, false, {2025, 12, 20}, 30}};
  const std::vector<SolarTermDay> terms = {{kWinterSolsticeTerm, {2025, 12, 29}}};
  for (const bool termsAsked : {false, true}) {
    FamilyDayOptions asked;
    asked.holidays = true;
    asked.terms = termsAsked;
    const auto events = LunarFileEvents(
        winter, terms, DayMarkersOfMonths(winter, 2025, 2025, false), 2025, 2025, asked);
    const std::vector<DayEvent> onDay = EventsOn(events, DaysFromCivil(2025, 12, 29));
    EXPECT_EQ(Titles(onDay), std::vector<std::string>{"동지 (11.10)"}) << termsAsked;
    EXPECT_EQ(onDay.at(0).uid, "20251229-holiday-dongji@moonsheet.lunar");
  }
  // The terms alone are no holiday: 동지 the term and the marker stay two.
  FamilyDayOptions termsOnly;
  termsOnly.terms = true;
  const auto events = LunarFileEvents(winter, terms, DayMarkersOfMonths(winter, 2025, 2025, false),
                                      2025, 2025, termsOnly);
  EXPECT_EQ(Titles(EventsOn(events, DaysFromCivil(2025, 12, 29))),
            (std::vector<std::string>{"11.10", "동지"}));
}

}  // namespace
}  // namespace moonsheet
