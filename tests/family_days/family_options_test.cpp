// SPDX-License-Identifier: MIT
// What a family can ask of its days: reminders and their triggers, the eve,
// the description of each anniversary, the chosen day markers, and one event
// per identity in every file.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "calendar/lunar_calendar.h"
#include "calendar/official_source.h"
#include "family_days/family_days.h"
#include "ical/lunar_file.h"

namespace moonsheet {
namespace {

// Follows what a family can set from text to finished event. The first tests take the small pieces
// alone: reminder triggers, times of day, reminder lists and day marker lists. The next read those
// pieces as options after a date, through ParseEventsText and ParseEventOption, and write them
// back with FormatEventsLine. The rest give anniversaries and options to LunarFileEvents and check
// day, title, description, reminders, series and UID of each event. Option values travel as
// optionals: an unset one leaves the choice to FamilyDayOptions, while an empty reminder list is a
// choice of its own.
TEST(ReminderTrigger, NineInTheMorningOfTheDayAsked) {
  // The event starts at midnight: N days before at 09:00 is N*24-9 hours
  // before the start.
  const std::pair<int32_t, std::string> cases[] = {
      {0, "PT9H"}, {1, "-PT15H"}, {2, "-P1DT15H"}, {7, "-P6DT15H"}, {90, "-P89DT15H"},
  };
  // Called without a time, the function uses 09:00. Two days before is 2 * 24 - 9 = 39 hours,
  // written as one day and 15 hours. On the day itself the reminder comes after the start, so the
  // sign is dropped.
  for (const auto& [days, trigger] : cases) {
    EXPECT_EQ(ReminderTrigger(days), trigger) << days;
  }
}

TEST(ReminderTrigger, AtTheTimeOfDayAsked) {
  // Minutes from the start of the event (midnight) to the reminder, written
  // in days, hours and minutes; an hour of 0 is left out unless it is all.
  struct Case {
    int32_t days;
    int32_t minuteOfDay;
    const char* trigger;
  };
  // 18:30 on the day before is 1440 - 1110 = 330 minutes before the start, hence 5H30M. 23:59
  // seven days before is 10080 - 1439 = 8641 minutes, six days and one minute, so the hours
  // vanish. Whole days carry no T part, and a distance of zero still needs one unit, PT0H.
  const Case cases[] = {
      {1, 18 * 60, "-PT6H"},
      {1, 18 * 60 + 30, "-PT5H30M"},
      {0, 0, "PT0H"},
      {0, 30, "PT30M"},
      {1, 0, "-P1D"},
      {7, 23 * 60 + 59, "-P6DT1M"},
      {0, 23 * 60 + 59, "PT23H59M"},
      {2, 9 * 60, "-P1DT15H"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReminderTrigger(c.days, c.minuteOfDay), c.trigger) << c.days << " " << c.minuteOfDay;
  }
}

TEST(TimeOfDay, ReadsHoursAndMinutesAndWritesThemBack) {
  // The hour may have one digit or two, so 9:05 and 09:05 are both 9 * 60 + 5 = 545. Minutes need
  // exactly two digits.
  const std::pair<const char*, int32_t> cases[] = {
      {"18:00", 1080}, {"9:05", 545}, {"09:05", 545}, {"00:00", 0}, {"23:59", 1439}};
  for (const auto& [text, minute] : cases) {
    EXPECT_EQ(ParseTimeOfDay(text), minute) << text;
  }
  // Writing pads the hour, so 9:05 comes back as 09:05: the minute survives the trip, not the
  // spelling.
  EXPECT_EQ(FormatTimeOfDay(545), "09:05");
  EXPECT_EQ(FormatTimeOfDay(0), "00:00");
  EXPECT_EQ(FormatTimeOfDay(1439), "23:59");
  // 24:00 is refused, which keeps a valid result within 0 to 1439. A blank after the time is
  // refused as well, so a caller that allows blanks has to strip them first.
  for (const char* bad :
       {"", "24:00", "12:60", "1800", "18:0", "18:000", "-1:00", "18:00 ", "18.00", "123:00"}) {
    EXPECT_EQ(ParseTimeOfDay(bad), std::nullopt) << bad;
  }
}

TEST(ReminderList, ReadsDaysOrNoneAndRefusesTheRest) {
  // The result is sorted with the earliest reminder first and holds each day once, whatever the
  // order of the input.
  EXPECT_EQ(ParseReminderList("1,7"), (std::vector<int32_t>{7, 1}));
  EXPECT_EQ(ParseReminderList(" 7, 1 ,7 "), (std::vector<int32_t>{7, 1}));
  EXPECT_EQ(ParseReminderList("0,90"), (std::vector<int32_t>{90, 0}));
  // The word for none gives an empty list, which is a successful read. A refused list gives
  // nullopt, so callers must test the optional and not the list's size.
  EXPECT_EQ(ParseReminderList("none"), std::vector<int32_t>{});
  EXPECT_EQ(ParseReminderList("없음"), std::vector<int32_t>{});
  EXPECT_EQ(ParseReminderList("5,4,3,2,1"), (std::vector<int32_t>{5, 4, 3, 2, 1}));
  // The limit of five applies to the items as written, before repeats are dropped: five ones are
  // read as a single 1, but six ones are among the refused lists below.
  EXPECT_EQ(ParseReminderList("1,1,1,1,1"), std::vector<int32_t>{1});
  for (const char* bad :
       {"", "91", "-1", "1,", ",1", "7;1", "6,5,4,3,2,1", "일주일", "1.5", "1,1,1,1,1,1"}) {
    EXPECT_EQ(ParseReminderList(bad), std::nullopt) << bad;
  }
  // A list of thousands of the same day is refused, not read as one.
  std::string thousands = "7";
  for (int item = 1; item < 10000; ++item) thousands += ",7";
  EXPECT_EQ(ParseReminderList(thousands), std::nullopt);
}

TEST(DayMarkerList, ReadsDaysLastOrNone) {
  const std::optional<DayMarkerChoice> firstAndFull = ParseDayMarkerList("1,15");
  ASSERT_TRUE(firstAndFull);
  // The days are a bit mask with bit n for day n, so 1 and 15 give 2 + 32768. The last day is a
  // separate flag because its number depends on the month.
  EXPECT_EQ(firstAndFull->days, (1U << 1U) | (1U << 15U));
  EXPECT_FALSE(firstAndFull->lastDay);
  const std::optional<DayMarkerChoice> usual = ParseDayMarkerList("1,5,10,15,20,25,30,last");
  ASSERT_TRUE(usual);
  // Spelling out the usual days gives the same choice as asking for nothing, so a default written
  // into a setting is still recognised as the default.
  EXPECT_TRUE(usual->IsDefault());
  const std::optional<DayMarkerChoice> none = ParseDayMarkerList("none");
  ASSERT_TRUE(none);
  EXPECT_EQ(none->days, 0U);
  EXPECT_FALSE(none->lastDay);
  // Days run from 1 to 30, the longest lunar month. Ranges such as 1-15 are not understood, and an
  // empty item between commas refuses the whole list.
  for (const char* bad : {"", "0", "31", "1,,15", "first", "1-15"}) {
    EXPECT_EQ(ParseDayMarkerList(bad), std::nullopt) << bad;
  }
  // Every day and the last is the longest list; one item more repeats one.
  std::string every;
  for (int day = 1; day <= 30; ++day) every += std::to_string(day) + ",";
  ASSERT_TRUE(ParseDayMarkerList(every + "last"));
  EXPECT_EQ(ParseDayMarkerList(every + "last,1"), std::nullopt);
  // The Korean words mean what the English ones do.
  EXPECT_EQ(ParseDayMarkerList("1,5,10,15,20,25,30,말일"), usual);
  EXPECT_EQ(ParseDayMarkerList("없음"), none);
  EXPECT_EQ(ParseDayMarkerList("1, 말일"), ParseDayMarkerList("1,last"));
}

TEST(AnniversaryOptions, BirthDeathAndReminderTimeAfterTheDate) {
  std::vector<Anniversary> read;
  ASSERT_FALSE(
      ParseEventsText("3.15/생년:1956 어머니 생신\n"
                      "11.30/전날/별세:2019/알림:1@18:00 할아버지 제사\n"
                      "1.2/born:-5/died:40/remind:7,0@7:30 x\n",
                      "가족.txt", read));
  ASSERT_EQ(read.size(), 3u);
  EXPECT_EQ(read[0].bornYear, 1956);
  EXPECT_EQ(read[0].diedYear, std::nullopt);
  EXPECT_EQ(read[0].reminderMinute, std::nullopt);
  EXPECT_EQ(read[1].diedYear, 2019);
  EXPECT_TRUE(read[1].eve);
  EXPECT_EQ(read[1].reminders, std::vector<int32_t>{1});
  EXPECT_EQ(read[1].reminderMinute, 18 * 60);
  EXPECT_EQ(read[2].bornYear, -5);
  EXPECT_EQ(read[2].diedYear, 40);
  EXPECT_EQ(read[2].reminderMinute, 7 * 60 + 30);

  // The option appends to the vector the file filled, so its entry is at the back.
  ASSERT_FALSE(ParseEventOption("아버지 제사=3.5/별세:2001/알림:1@20:00", read));
  EXPECT_EQ(read.back().diedYear, 2001);
  EXPECT_EQ(read.back().reminderMinute, 20 * 60);

  // A value that is no plain year of up to four digits gives Year; a minus sign is accepted above,
  // but a plus is not. An option given twice gives Option, and 별세 and died count as the same one.
  // 없음 with a time is refused, since there is no reminder for the time to apply to.
  const std::pair<const char*, AnniversaryError> refused[] = {
      {"3.5/생년: 생일", AnniversaryError::Year},
      {"3.5/생년:19a6 생일", AnniversaryError::Year},
      {"3.5/생년:12345 생일", AnniversaryError::Year},
      {"3.5/별세:+2019 제사", AnniversaryError::Year},
      {"3.5/생년:1950/생년:1951 생일", AnniversaryError::Option},
      {"3.5/별세:1950/died:1951 제사", AnniversaryError::Option},
      {"3.5/알림:1@24:00 생일", AnniversaryError::Option},
      {"3.5/알림:1@ 생일", AnniversaryError::Option},
      {"3.5/알림:1@18 생일", AnniversaryError::Option},
      {"3.5/알림:없음@18:00 생일", AnniversaryError::Option},
      {"3.5/생일:1950 생일", AnniversaryError::Option},
  };
  for (const auto& [line, error] : refused) {
    std::vector<Anniversary> none;
    const auto problem = ParseEventsText(line, "가족.txt", none);
    ASSERT_TRUE(problem) << line;
    EXPECT_EQ(problem->error, error) << line;
    EXPECT_TRUE(problem->message.starts_with("가족.txt:1:")) << problem->message;
    EXPECT_TRUE(none.empty());
  }
}

TEST(AnniversaryOptions, EveAndRemindersAfterTheDate) {
  std::vector<Anniversary> anniversaries;
  ASSERT_FALSE(
      ParseEventsText("11.30/전날/알림:7,1 할아버지 제사\n"
                      "윤6.10/알림:없음 할머니 생신\n"
                      "3.5/remind:1/eve a/b\n"
                      "3.5 옛 줄 /전날\n",
                      "가족.txt", anniversaries));
  ASSERT_EQ(anniversaries.size(), 4u);
  EXPECT_TRUE(anniversaries[0].eve);
  // The options may come in any order: here the eve precedes the list, and in the third line
  // remind precedes eve.
  EXPECT_EQ(anniversaries[0].reminders, (std::vector<int32_t>{7, 1}));
  EXPECT_EQ(anniversaries[0].name, "할아버지 제사");
  EXPECT_TRUE(anniversaries[1].leap);
  EXPECT_FALSE(anniversaries[1].eve);
  // An explicit 없음 is stored as an empty list, while the fourth line, without the option, stores
  // nullopt. The two must stay apart, because nullopt takes the reminders of FamilyDayOptions.
  EXPECT_EQ(anniversaries[1].reminders, std::vector<int32_t>{});
  EXPECT_TRUE(anniversaries[2].eve);
  // The options end at the first blank, so the slash in a/b belongs to the name.
  EXPECT_EQ(anniversaries[2].name, "a/b");
  // A slash in the name after a blank is part of the name, as it always was.
  EXPECT_FALSE(anniversaries[3].eve);
  EXPECT_EQ(anniversaries[3].reminders, std::nullopt);
  EXPECT_EQ(anniversaries[3].name, "옛 줄 /전날");

  ASSERT_FALSE(ParseEventOption("제사=11.30/전날/알림:3", anniversaries));
  EXPECT_TRUE(anniversaries.back().eve);
  EXPECT_EQ(anniversaries.back().reminders, std::vector<int32_t>{3});

  // These are an option with no word, a repeated eve, a day over 90, a second reminder list, an
  // unknown word and a list without a value. The date is right in each, so the code is Option and
  // not Syntax.
  for (const char* bad : {"3.5/ 생일", "3.5/전날/전날 생일", "3.5/알림:91 생일",
                          "3.5/알림:1/알림:2 생일", "3.5/저녁 생일", "3.5/알림 생일"}) {
    std::vector<Anniversary> refused;
    const auto problem = ParseEventsText(bad, "가족.txt", refused);
    ASSERT_TRUE(problem) << bad;
    EXPECT_EQ(problem->error, AnniversaryError::Option) << bad;
    EXPECT_TRUE(problem->message.starts_with("가족.txt:1:")) << problem->message;
  }
}

TEST(AnniversaryOptions, WrittenLinesReadBackAsTheSameAnniversary) {
  struct Case {
    Anniversary anniversary;
    const char* line;
  };
  // The writer has one spelling: Korean keywords in the order eve, birth, death, reminders, with
  // unset options left out. An empty reminder list is written as 알림:없음, as leaving it out would
  // read back as unset. Minute 5 becomes @00:05, and the name a /전날 b stays intact because its
  // slash follows a blank.
  const Case cases[] = {
      {{"아버지 생신", 3, 15}, "3.15 아버지 생신"},
      {{"할머니 생신", 6, 10, true}, "윤6.10 할머니 생신"},
      {{"할아버지 제사", 11, 30, false, true, std::vector<int32_t>{7, 1}},
       "11.30/전날/알림:7,1 할아버지 제사"},
      {{"성묘", 8, 15, false, false, std::vector<int32_t>{}}, "8.15/알림:없음 성묘"},
      {{"a /전날 b", 1, 1, true, true, std::vector<int32_t>{0}}, "윤1.1/전날/알림:0 a /전날 b"},
      {{"어머니 생신", 3, 15, false, false, std::nullopt, std::nullopt, 1956},
       "3.15/생년:1956 어머니 생신"},
      {{"할아버지 제사", 11, 30, false, true, std::vector<int32_t>{7, 1}, 18 * 60, std::nullopt,
        2019},
       "11.30/전날/별세:2019/알림:7,1@18:00 할아버지 제사"},
      {{"옛 분", 1, 1, false, false, std::vector<int32_t>{0}, 5, -5, 40},
       "1.1/생년:-5/별세:40/알림:0@00:05 옛 분"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatEventsLine(c.anniversary), c.line);
    std::vector<Anniversary> read;
    // The literal fixes the format and reading it back fixes the meaning; a writer that dropped an
    // option would fail the first check, a parser that ignored one the second.
    ASSERT_FALSE(ParseEventsText(c.line, "가족.txt", read)) << c.line;
    ASSERT_EQ(read.size(), 1u) << c.line;
    EXPECT_EQ(read.front(), c.anniversary) << c.line;
  }
}

// Lunar 2024's 11th month of 29 days and the 12th, 1st and 2nd around it.
std::vector<LunarMonthSpan> WinterMonths() {
  // The spans join without a gap: 29 days from 1 December end the day before 30 December, and 30
  // days from there reach 29 January. The 11th month is the short one, so a day 30 in it has to
  // move.
  return {
      {2024, 11, false, {2024, 12, 1}, 29},
      {2024, 12, false, {2024, 12, 30}, 30},
      {2025, 1, false, {2025, 1, 29}, 30},
      {2025, 2, false, {2025, 2, 28}, 29},
  };
}

const DayEvent* Titled(const std::vector<DayEvent>& events, std::string_view title) {
  // Returns the first event with exactly this title, or null. The pointer leads into the caller's
  // vector, so it holds only while that vector lives unchanged; passing a temporary would leave it
  // dangling.
  const auto found = std::find_if(events.begin(), events.end(),
                                  [&](const DayEvent& event) { return event.summary == title; });
  return found == events.end() ? nullptr : &*found;
}

TEST(AnniversaryEvents, EveFallsTheDayBeforeAndEveryEventSaysWhatItStandsFor) {
  FamilyDayOptions options;
  options.calendarLabel = "공식 음력";
  options.reminders = {3};
  Anniversary rite{"할아버지 제사", 11, 30, false};
  rite.eve = true;
  // The row's own list replaces the {3} of the options and is not added to it, as the eve's
  // reminders below show.
  rite.reminders = std::vector<int32_t>{7, 1};
  // The second entry has the same lunar date without the eve or a list, so the two differ only by
  // those options. The third falls on a day that needs no moving.
  options.anniversaries = {rite, {"삼촌 생신", 11, 30, false}, {"설 준비", 1, 2, false}};
  const auto events = LunarFileEvents(WinterMonths(), {}, {}, 2024, 2025, options);

  // 11.30 falls on 11.29 (2024-12-29); its eve on 2024-12-28.
  const DayEvent* eve = Titled(events, "할아버지 제사 (기일 전날)");
  ASSERT_NE(eve, nullptr);
  // The order of the two moves matters. Day 30 first becomes day 29 and then the eve steps back
  // one day; taking the eve first would turn 30 into 29, a day the month has, and land on 29
  // December.
  EXPECT_EQ(eve->day, DaysFromCivil(2024, 12, 28));
  EXPECT_EQ(eve->reminders, (std::vector<int32_t>{7, 1}));
  // The sentences come in a fixed order: the lunar date as given, why the day moved, why the eve,
  // and the calendar used. Sentences that do not apply are left out.
  EXPECT_EQ(eve->description,
            "음력 11월 30일. 올해 11월은 29일까지라 11월 29일에 둡니다. "
            "전날 저녁에 지내므로 하루 앞 날짜에 둡니다. 공식 음력으로 계산했습니다.");
  const DayEvent* birthday = Titled(events, "삼촌 생신");
  ASSERT_NE(birthday, nullptr);
  EXPECT_EQ(birthday->day, DaysFromCivil(2024, 12, 29));
  EXPECT_EQ(birthday->reminders, std::vector<int32_t>{3});  // the option's
  EXPECT_EQ(birthday->description,
            "음력 11월 30일. 올해 11월은 29일까지라 11월 29일에 둡니다. 공식 음력으로 "
            "계산했습니다.");
  const DayEvent* unmoved = Titled(events, "설 준비");
  ASSERT_NE(unmoved, nullptr);
  EXPECT_EQ(unmoved->description, "음력 1월 2일. 공식 음력으로 계산했습니다.");
}

TEST(AnniversaryEvents, LeapBirthdayInAYearWithoutTheLeapMonthSaysSo) {
  const std::vector<LunarMonthSpan> months = {{2026, 6, false, {2026, 7, 14}, 29}};
  FamilyDayOptions options;
  // Both ask for the leap 6th month, which 2026 lacks. The second also asks for day 30 of a month
  // of 29 days, so its description joins the two reasons in one sentence. With no calendarLabel
  // set, the sentence about the calendar is missing.
  options.anniversaries = {{"할머니 생신", 6, 10, true}, {"할머니 제사", 6, 30, true}};
  const auto events = LunarFileEvents(months, {}, {}, 2026, 2026, options);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].description, "음력 윤6월 10일. 올해는 윤6월이 없어 6월 10일에 둡니다.");
  EXPECT_EQ(events[1].description,
            "음력 윤6월 30일. 올해는 윤6월이 없고 6월은 29일까지라 6월 29일에 둡니다.");
  // Holidays, terms and day markers carry no description and no reminders.
  options.holidays = true;
  options.reminders = {1};
  const auto withHolidays = LunarFileEvents(months, {}, {}, 2026, 2026, options);
  for (const DayEvent& event : withHolidays) {
    // The anniversaries are told apart by the start of their names; whatever else is in the list
    // must carry neither text nor reminders, although the options ask for a reminder.
    if (event.summary.starts_with("할머니")) {
      EXPECT_EQ(event.reminders, std::vector<int32_t>{1});
    } else {
      EXPECT_TRUE(event.description.empty()) << event.summary;
      EXPECT_TRUE(event.reminders.empty()) << event.summary;
    }
  }
}

// The titles of the events of one anniversary, by solar day.
std::vector<std::pair<int64_t, std::string>> TitlesOf(const std::vector<DayEvent>& events,
                                                      std::string_view name) {
  std::vector<std::pair<int64_t, std::string>> titles;
  for (const DayEvent& event : events) {
    // The start of the title is compared, not the whole, because the age or count after the name
    // changes from year to year. A name that begins another name would match both.
    if (event.summary.starts_with(name)) {
      titles.emplace_back(event.day, event.summary);
    }
  }
  return titles;
}

TEST(AnniversaryCount, AgeAndCountFollowTheLunarYearOfTheDay) {
  // The official calendar's lunar 2025 has a leap 6th month; 2024 and 2026
  // have none.
  const auto calendar = MakeOfficialCalendar(1);
  const std::vector<LunarMonthSpan> months = calendar->MonthsCovering(2024, 2027);
  // The expected days below depend on 2025 having the leap month and 2026 not, so the calendar is
  // asked first. A change in its data then fails here and not as a puzzling difference in days.
  ASSERT_NE(FindMonth(months, 2025, 6, true), nullptr);
  ASSERT_EQ(FindMonth(months, 2026, 6, true), nullptr);
  // Day 1 is the month's first day, hence the - 1. The month found is dereferenced unchecked, so
  // this may be asked only for months the calendar holds.
  const auto dayOf = [&](int32_t year, int16_t month, int16_t day, bool leap) {
    return FindMonth(months, year, month, leap)->FirstDayNumber() + day - 1;
  };

  FamilyDayOptions options;
  Anniversary leapBirthday{"할머니 생신", 6, 10, true};
  // The number in a title is the lunar year of the day minus this year: 2026 - 2024 = 2. A
  // difference of zero gives no event, so the year 2024 stays empty although the window includes
  // it.
  leapBirthday.bornYear = 2024;
  Anniversary afterLeap{"할아버지 제사", 7, 1, false};
  afterLeap.diedYear = 2025;
  Anniversary eve{"증조 제사", 1, 1, false, true};
  eve.diedYear = 2025;
  options.anniversaries = {leapBirthday, afterLeap, eve};
  const auto events = LunarFileEvents(months, {}, {}, 2024, 2027, options);

  // Listed from the year after the birth: 만 1 in the leap month of 2025,
  // 만 2 in the ordinary 6th month of 2026, none in 2024.
  EXPECT_EQ(TitlesOf(events, "할머니 생신"),
            (std::vector<std::pair<int64_t, std::string>>{
                {dayOf(2025, 6, 10, true), "할머니 생신 (만 1세)"},
                {dayOf(2026, 6, 10, false), "할머니 생신 (만 2세)"},
                {dayOf(2027, 6, 10, false), "할머니 생신 (만 3세)"}}));
  // The 7th month after the leap month is still of the year of the death.
  EXPECT_EQ(TitlesOf(events, "할아버지 제사"),
            (std::vector<std::pair<int64_t, std::string>>{
                {dayOf(2026, 7, 1, false), "할아버지 제사 (1주기)"},
                {dayOf(2027, 7, 1, false), "할아버지 제사 (2주기)"}}));
  // The eve of 1.1 falls in the year before, and counts with the rite's own
  // year: the first is the eve of 2026's 1.1, on the last day of lunar 2025.
  EXPECT_EQ(TitlesOf(events, "증조 제사"),
            (std::vector<std::pair<int64_t, std::string>>{
                {dayOf(2026, 1, 1, false) - 1, "증조 제사 (1주기, 기일 전날)"},
                {dayOf(2027, 1, 1, false) - 1, "증조 제사 (2주기, 기일 전날)"}}));
}

TEST(AnniversaryCount, ADayThirtyInAShortMonthKeepsItsCount) {
  const auto calendar = MakeOfficialCalendar(1);
  const std::vector<LunarMonthSpan> months = calendar->MonthsCovering(2025, 2026);
  // A month of 29 days in lunar 2025 whose 30th falls on its 29th.
  const auto shortMonth = std::find_if(months.begin(), months.end(), [](const LunarMonthSpan& m) {
    // The month is searched for, so the test does not depend on knowing which months are short.
    // Leap months are passed over because the anniversaries below name the ordinary month.
    return m.lunarYear == 2025 && !m.leap && m.length == 29;
  });
  // The iterator is dereferenced from here on, so a calendar without such a month must stop the
  // test.
  ASSERT_NE(shortMonth, months.end());
  FamilyDayOptions options;
  Anniversary rite{"제사", shortMonth->month, 30, false};
  // 2025 - 2015 gives the 10 in the title, and 2025 - 1956 the 69 of the birthday. Moving day 30
  // to day 29 must not touch either number.
  rite.diedYear = 2015;
  Anniversary birthday{"생신", shortMonth->month, 30, false};
  birthday.bornYear = 1956;
  options.anniversaries = {rite, birthday};
  const auto events = LunarFileEvents(months, {}, {}, 2025, 2026, options);
  const DayEvent* riteEvent = Titled(events, "제사 (10주기)");
  ASSERT_NE(riteEvent, nullptr);
  // Day 29 is 28 days after the first day of the month.
  EXPECT_EQ(riteEvent->day, shortMonth->FirstDayNumber() + 28);
  const DayEvent* birthdayEvent = Titled(events, "생신 (만 69세)");
  ASSERT_NE(birthdayEvent, nullptr);
  EXPECT_EQ(birthdayEvent->day, shortMonth->FirstDayNumber() + 28);
  // Every year's event of one anniversary is one series, whatever its title.
  std::set<std::string> series;
  for (const DayEvent& event : events) {
    if (event.summary.starts_with("제사")) {
      series.insert(event.series);
    }
  }
  EXPECT_EQ(series.size(), 1u);
  // Without this check, events that all had an empty series would also count as one.
  EXPECT_FALSE(series.begin()->empty());
}

TEST(AnniversaryCount, YearsOutsideTheCalendarAreFound) {
  Anniversary born{"a", 1, 1, false};
  born.bornYear = 1899;
  Anniversary died{"b", 1, 1, false};
  died.diedYear = 2299;
  Anniversary inside{"c", 1, 1, false};
  inside.bornYear = 1900;
  inside.diedYear = 2298;
  // Both ends of the range belong to it: 1900 and 2298 are accepted, 1899 and 2299 are not.
  EXPECT_EQ(FirstYearOutside({inside}, 1900, 2298), std::nullopt);
  EXPECT_EQ(FirstYearOutside({inside, born}, 1900, 2298), 1899);
  // The answer is the first one in the order of the list, not the smallest year: 2299 comes back
  // because its anniversary stands before the one of 1899.
  EXPECT_EQ(FirstYearOutside({died, born}, 1900, 2298), 2299);
  EXPECT_EQ(FirstYearOutside({born}, -2085, 2298), std::nullopt);
}

TEST(AnniversaryEvents, ReminderTimeOfTheRowOrTheOptions) {
  const std::vector<LunarMonthSpan> months = {{2024, 3, false, {2024, 4, 9}, 30}};
  FamilyDayOptions options;
  options.reminders = {1};
  // The list and the time are chosen separately. The first row has both of its own, the second
  // only a list, the third neither, so each falls back on the options for just what it lacks.
  options.reminderMinute = 20 * 60;
  Anniversary own{"제사", 3, 5, false};
  own.reminders = std::vector<int32_t>{1};
  own.reminderMinute = 18 * 60;
  Anniversary listOnly{"생신", 3, 6, false};
  listOnly.reminders = std::vector<int32_t>{0};
  options.anniversaries = {own, listOnly, {"모임", 3, 7, false}};
  const auto events = LunarFileEvents(months, {}, {}, 2024, 2024, options);
  ASSERT_EQ(events.size(), 3u);
  // Events come in order of day, and the dates 3.5, 3.6 and 3.7 make the positions match the rows.
  EXPECT_EQ(events[0].reminderMinute, 18 * 60);
  EXPECT_EQ(events[1].reminderMinute, 20 * 60);  // its own days at the options' time
  EXPECT_EQ(events[2].reminderMinute, 20 * 60);
  EXPECT_EQ(events[2].reminders, std::vector<int32_t>{1});
}

TEST(AnniversaryEvents, OneEventPerIdentityWhereverTheDuplicatesStand) {
  // The same name and date given apart, with another name between them:
  // one event each, as many UIDs as events.
  const std::vector<LunarMonthSpan> months = {{2024, 3, false, {2024, 4, 9}, 30}};
  FamilyDayOptions options;
  options.anniversaries = {{"할머니", 3, 5, false},
                           {"Grandpa", 3, 5, false},
                           {"할머니", 3, 5, false},
                           {"할머니", 3, 5, true}};
  const auto events = LunarFileEvents(months, {}, {}, 2024, 2024, options);
  std::vector<std::string> titles;
  std::set<std::string> uids;
  for (const DayEvent& event : events) {
    titles.push_back(event.summary);
    uids.insert(event.uid);
  }
  // 윤3.5 falls on 3.5 this year: the same name on the same day, once.
  EXPECT_EQ(titles, (std::vector<std::string>{"할머니", "Grandpa"}));
  // A set drops repeats, so equal sizes mean that no two events share a UID.
  EXPECT_EQ(uids.size(), events.size());
}

TEST(AnniversaryEvents, WinterSolsticeOnceWithHolidaysAndTerms) {
  const std::vector<LunarMonthSpan> months = {{2025, 11, false, {2025, 11, 20}, 30}};
  // 21 December lies beyond the 30 days that start on 20 November, so the solstice can come only
  // from this list of terms and not from the month.
  const std::vector<SolarTermDay> terms = {{kWinterSolsticeTerm, {2025, 12, 21}}};
  for (const auto& [holidays, termsAsked] :
       {std::pair{true, true}, std::pair{true, false}, std::pair{false, true}}) {
    FamilyDayOptions options;
    options.holidays = holidays;
    options.terms = termsAsked;
    const auto events = LunarFileEvents(months, terms, {}, 2025, 2025, options);
    // Counting titles catches a doubled 동지 even if the holiday and the term carried different
    // UIDs. Either option alone must still give one.
    EXPECT_EQ(std::count_if(events.begin(), events.end(),
                            [](const DayEvent& event) { return event.summary == "동지"; }),
              1)
        << holidays << termsAsked;
  }
}

TEST(DayMarkers, OnlyTheChosenDaysAndTheLastDay) {
  const std::vector<LunarMonthSpan> months = {{2025, 1, false, {2025, 1, 29}, 30},
                                              {2025, 2, false, {2025, 2, 28}, 29}};
  const auto titles = [&](const DayMarkerChoice& choice) {
    std::vector<std::string> result;
    // The false leaves leap marking off; neither month here is a leap month.
    for (const DayEvent& marker : DayMarkersOfMonths(months, 2025, 2025, false, choice)) {
      result.push_back(marker.summary);
    }
    return result;
  };
  EXPECT_EQ(titles(*ParseDayMarkerList("1,15")),
            (std::vector<std::string>{"1.1", "1.15", "2.1", "2.15"}));
  // The last day follows each month's length, 30 for the first and 29 for the second.
  EXPECT_EQ(titles(*ParseDayMarkerList("last")), (std::vector<std::string>{"1.30", "2.29"}));
  // A marker for day 30 is skipped in a month of 29 days, unlike an anniversary, which moves to
  // day 29.
  EXPECT_EQ(titles(*ParseDayMarkerList("30")), (std::vector<std::string>{"1.30"}));
  EXPECT_TRUE(titles(*ParseDayMarkerList("none")).empty());
  // In the 30-day month the marker for day 30 and the last day coincide and give one event, so
  // both months come to seven.
  EXPECT_EQ(titles(DayMarkerChoice{}).size(), 14u);  // 1, 5 to 25 and the last day, twice
}

}  // namespace
}  // namespace moonsheet
