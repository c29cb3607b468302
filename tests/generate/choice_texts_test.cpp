// SPDX-License-Identifier: MIT
// The one reader of a family's choices as typed: an empty field is not given
// (its default stays), each field's text is read as every front end reads
// it, and a problem names its field either as the command line's option or
// as the API's JSON field, from one table of messages.
#include "generate/choice_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "tests/support/test_support.h"

namespace moonsheet {
namespace {

FileChoices Read(const ChoiceTexts& texts) {
  auto read = ReadChoiceTexts(texts, FieldNaming::Json, Language::Korean);
  EXPECT_TRUE(std::holds_alternative<FileChoices>(read)) << std::get<ChoiceProblem>(read).message;
  return std::holds_alternative<FileChoices>(read) ? std::get<FileChoices>(read) : FileChoices{};
}

ChoiceProblem Problem(const ChoiceTexts& texts, FieldNaming naming, Language language) {
  auto read = ReadChoiceTexts(texts, naming, language);
  EXPECT_TRUE(std::holds_alternative<ChoiceProblem>(read));
  return std::holds_alternative<ChoiceProblem>(read) ? std::get<ChoiceProblem>(read)
                                                     : ChoiceProblem{};
}

FamilyEntry Row(std::string name, std::string month, std::string day, std::string reminders = "",
                std::string born = "") {
  return {FamilyEntryForm::Row,
          {std::move(name), std::move(month), std::move(day), false, false, std::move(reminders),
           std::move(born), ""},
          {}};
}

// Nothing typed is the command line without options: the official calendar,
// no family days, no reminders (their time 09:00), the plain file's day
// markers, the current directory and every core.
TEST(ReadChoiceTexts, NothingTypedIsEveryDefault) {
  EXPECT_EQ(Read(ChoiceTexts{}), FileChoices{});
  const FileChoices defaults = Read(ChoiceTexts{});
  EXPECT_EQ(defaults.calendar, CalendarKind::Official);
  EXPECT_EQ(defaults.family.reminderMinute, 9 * 60);
  EXPECT_TRUE(defaults.family.dayMarkers.IsDefault());
  EXPECT_EQ(defaults.threads, 0u);
}

// Each field empty, or of blanks alone, is not given: the choice keeps its
// default, where a field that names its default by a word ("none" for the
// reminders) gives the same choice.
TEST(ReadChoiceTexts, AnEmptyFieldIsNotGiven) {
  for (const std::string blank : {"", " ", "\t", " \t "}) {
    ChoiceTexts texts;
    texts.calendar = blank;
    texts.reminders = blank;
    texts.reminderTime = blank;
    texts.days = blank;
    texts.outputFolder = blank;
    texts.threads = blank;
    EXPECT_EQ(Read(texts), FileChoices{}) << "[" << blank << "]";
  }
  // A blank that is no space or tab is typed text: it is read, and refused.
  ChoiceTexts carriageReturn;
  carriageReturn.reminderTime = "\r";
  EXPECT_EQ(Problem(carriageReturn, FieldNaming::Json, Language::English).field,
            ChoiceField::ReminderTime);
}

// A row of a table whose reminders are left empty takes the family's; one
// that asks for none (없음) has none. Its years left empty give no age.
TEST(ReadChoiceTexts, ARowsEmptyRemindersAreTheFamilysAndNoneIsNone) {
  ChoiceTexts texts;
  texts.reminders = "3";
  texts.family = {Row("어머니", "3", "15"), Row("아버지", "4", "1", " "),
                  Row("할머니", "5", "2", "없음"), Row("삼촌", "6", "3", "7", " ")};
  const FileChoices read = Read(texts);
  EXPECT_EQ(read.family.reminders, std::vector<int32_t>{3});
  ASSERT_EQ(read.family.anniversaries.size(), 4u);
  EXPECT_FALSE(read.family.anniversaries[0].reminders.has_value());
  EXPECT_FALSE(read.family.anniversaries[1].reminders.has_value());
  EXPECT_EQ(read.family.anniversaries[2].reminders, std::vector<int32_t>{});
  EXPECT_EQ(read.family.anniversaries[3].reminders, std::vector<int32_t>{7});
  EXPECT_FALSE(read.family.anniversaries[3].bornYear.has_value());
  EXPECT_TRUE(read.family.anniversariesGiven);
}

TEST(ReadChoiceTexts, ReadsEachFieldAsTheCommandLineDoes) {
  ChoiceTexts texts;
  texts.calendar = " 모델 ";
  texts.holidays = true;
  texts.terms = true;
  texts.markLeap = true;
  texts.reminders = " 7, 1 ";
  texts.reminderTime = " 18:30 ";
  texts.days = "1,15,말일";
  texts.outputFolder = " 달력 ";
  texts.threads = "4";
  const FileChoices read = Read(texts);
  EXPECT_EQ(read.calendar, CalendarKind::Model);
  EXPECT_TRUE(read.family.holidays && read.family.terms && read.family.markLeap);
  EXPECT_EQ(read.family.reminders, (std::vector<int32_t>{7, 1}));
  EXPECT_EQ(read.family.reminderMinute, 18 * 60 + 30);
  EXPECT_EQ(read.family.dayMarkers, (DayMarkerChoice{(1U << 1U) | (1U << 15U), true}));
  EXPECT_EQ(read.outputDirectory, std::filesystem::path(u8" 달력 "));  // a folder as typed
  EXPECT_EQ(read.threads, 4u);
  // The family file of no entry at all, when the list is given.
  texts.familyGiven = true;
  EXPECT_TRUE(Read(texts).family.anniversariesGiven);
  EXPECT_FALSE(Read(ChoiceTexts{}).family.anniversariesGiven);
}

// One table of messages: the command line names its options, the API its
// JSON fields, the page its labels; no API or page message names an option.
TEST(ReadChoiceTexts, AProblemNamesItsFieldAsTheNamingAsks) {
  struct Case {
    ChoiceField field;
    std::string text;
    std::string english;  // the command line's
    std::string korean;
  };
  const Case cases[] = {
      {ChoiceField::Calendar, "lunar", "--calendar takes model or official: lunar",
       "--calendar에는 model(모델)이나 official(공식)을 씁니다: lunar"},
      {ChoiceField::Reminders, "7,91",
       "--remind takes days before the event, 0 to 90, at most 5 (for example 7,1), or none: 7,91",
       "--remind에는 며칠 전인지를 0부터 90까지 5개까지(예: 7,1), 또는 없음(none)을 씁니다: 7,91"},
      {ChoiceField::Reminders, "0,1,2,3,4,5",
       "--remind takes days before the event, 0 to 90, at most 5 (for example 7,1), or none: "
       "0,1,2,3,4,5",
       "--remind에는 며칠 전인지를 0부터 90까지 5개까지(예: 7,1), 또는 없음(none)을 씁니다: "
       "0,1,2,3,4,5"},
      {ChoiceField::ReminderTime, "24:00",
       "--remind-at takes a time of day, 00:00 to 23:59 (for example 18:00): 24:00",
       "--remind-at에는 알림 시각을 00:00부터 23:59까지(예: 18:00) 씁니다: 24:00"},
      {ChoiceField::Days, "1,31",
       "--days takes lunar days 1 to 30 and last, comma-separated (for example 1,15,last), or "
       "none: 1,31",
       "--days에는 음력 날 1~30과 말일(last)을 쉼표로 나누어(예: 1,15,말일), 또는 없음(none)을 "
       "씁니다: 1,31"},
      {ChoiceField::Threads, "257", "--threads takes a whole number from 0 to 256",
       "--threads에는 0부터 256까지의 정수를 씁니다"},
      {ChoiceField::Threads, " 2", "--threads takes a whole number from 0 to 256",
       "--threads에는 0부터 256까지의 정수를 씁니다"},
  };
  for (const Case& c : cases) {
    ChoiceTexts texts;
    (c.field == ChoiceField::Calendar       ? texts.calendar
     : c.field == ChoiceField::Reminders    ? texts.reminders
     : c.field == ChoiceField::ReminderTime ? texts.reminderTime
     : c.field == ChoiceField::Days         ? texts.days
                                            : texts.threads) = c.text;
    for (const Language language : {Language::English, Language::Korean}) {
      const std::string& expected = language == Language::English ? c.english : c.korean;
      const ChoiceProblem option = Problem(texts, FieldNaming::Option, language);
      EXPECT_EQ(option.field, c.field) << c.text;
      EXPECT_FALSE(option.row.has_value()) << c.text;
      EXPECT_EQ(option.message, expected);
      // The API's: the JSON field's name where the option's stood.
      const ChoiceProblem json = Problem(texts, FieldNaming::Json, language);
      const std::string optionName(ChoiceFieldName(c.field, FieldNaming::Option));
      EXPECT_EQ(json.message, std::string(ChoiceFieldName(c.field, FieldNaming::Json)) +
                                  expected.substr(optionName.size()));
      EXPECT_EQ(json.message.find("--"), std::string::npos) << json.message;
      // The page's: its label where the option's stood.
      const ChoiceProblem page = Problem(texts, FieldNaming::Page, language);
      EXPECT_EQ(page.message, std::string(ChoiceFieldName(c.field, FieldNaming::Page)) +
                                  expected.substr(optionName.size()));
      EXPECT_EQ(page.message.find("--"), std::string::npos) << page.message;
      EXPECT_EQ(ChoiceProblemText(c.field, c.text, FieldNaming::Option, language), expected);
    }
  }
}

// The page shows its fields' own labels, as a family reads them on the form.
TEST(ReadChoiceTexts, ThePageNamesItsFieldsByTheirLabels) {
  struct Case {
    ChoiceTexts texts;
    std::string message;
  };
  ChoiceTexts reminders;
  reminders.reminders = "7,91";
  ChoiceTexts time;
  time.reminderTime = "25:00";
  ChoiceTexts days;
  days.days = "1,31";
  ChoiceTexts row;
  row.family = {Row("어머니", "3", "15"), Row("아버지", "3", "31")};
  ChoiceTexts rowReminders;
  rowReminders.family = {Row("어머니", "3", "15", "91")};
  const Case cases[] = {
      {reminders,
       "가족 행사 알림에는 며칠 전인지를 0부터 90까지 5개까지(예: 7,1), 또는 없음(none)을 "
       "씁니다: 7,91"},
      {time, "알림 시각에는 알림 시각을 00:00부터 23:59까지(예: 18:00) 씁니다: 25:00"},
      {days,
       "날짜 표시에는 음력 날 1~30과 말일(last)을 쉼표로 나누어(예: 1,15,말일), 또는 "
       "없음(none)을 씁니다: 1,31"},
      {row, "가족 목록 2번째 줄: 일은 1부터 30까지입니다: 3.31 아버지"},
      {rowReminders,
       "가족 목록 1번째 줄: 알림은 0~90일 전을 5개까지 씁니다 (알림:7,1 또는 알림:없음): "
       "3.15/알림:91 어머니"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Problem(c.texts, FieldNaming::Page, Language::Korean).message, c.message);
  }
  // The list's rows are the page's alone: its own numbering in English too.
  const std::string english = Problem(row, FieldNaming::Page, Language::English).message;
  EXPECT_TRUE(english.starts_with("가족 목록, row 2: ")) << english;
  EXPECT_EQ(english.find("family list:"), std::string::npos) << english;
}

// A subscription calendar's name takes what a row's name takes, refused in
// the events file's words, and at most 100 characters; the blanks around it
// mean nothing, and blanks alone give none.
TEST(ReadChoiceTexts, ACalendarsNameIsReadAsARowsName) {
  struct Case {
    std::string typed;
    std::string name;     // as read, when taken
    std::string message;  // the page's, when refused
  };
  const std::string hundred = "김" + std::string(99, 'x');
  const Case cases[] = {
      {"김씨네 가족 달력", "김씨네 가족 달력", ""},
      {"  우리 집\t ", "우리 집", ""},
      {" \t ", "", ""},
      {hundred, hundred, ""},
      {hundred + "x", "", "달력 이름에는 100글자까지 씁니다"},
      {"우리\u2067집", "", "달력 이름: 이름에 쓸 수 없는 문자(\\u2067)가 있습니다 (3번째 글자)"},
      {"a\x1b"
       "b",
       "", "달력 이름: 이름에 쓸 수 없는 문자(\\x1b)가 있습니다 (2번째 글자)"},
      {"a\xff"
       "b",
       "", "달력 이름: UTF-8 텍스트가 아닙니다"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ChoiceTexts texts;
    texts.calendarName = c.typed;
    if (c.message.empty()) {
      EXPECT_EQ(Read(texts).calendarName, c.name);
      continue;
    }
    const ChoiceProblem page = Problem(texts, FieldNaming::Page, Language::Korean);
    EXPECT_EQ(page.field, ChoiceField::CalendarName);
    EXPECT_EQ(page.message, c.message);
    // The API names its field, with the same words.
    const ChoiceProblem json = Problem(texts, FieldNaming::Json, Language::Korean);
    EXPECT_EQ(json.message, "name" + c.message.substr(std::string("달력 이름").size()));
  }
  // A row's name refuses the same character with the same words.
  ChoiceTexts row;
  row.family = {Row("우리\u2067집", "3", "15")};
  EXPECT_NE(Problem(row, FieldNaming::Page, Language::Korean)
                .message.find("이름에 쓸 수 없는 문자(\\u2067)가 있습니다"),
            std::string::npos);
}

// A first visit to the page offers the holidays, the first and fifteenth
// days and reminders of the family days a week and a day before at 09:00;
// the command line with nothing typed still asks for none of it.
TEST(ReadChoiceTexts, TheFirstVisitOffersRemindersTheCommandLineDoesNot) {
  const FileChoices first = Read(FirstVisitChoiceTexts());
  EXPECT_EQ(first.calendar, CalendarKind::Official);
  EXPECT_TRUE(first.family.holidays);
  EXPECT_FALSE(first.family.terms || first.family.markLeap);
  EXPECT_EQ(first.family.reminders, (std::vector<int32_t>{7, 1}));
  EXPECT_EQ(first.family.reminderMinute, 9 * 60);
  EXPECT_EQ(first.family.dayMarkers, (DayMarkerChoice{(1U << 1U) | (1U << 15U), false}));
  const FileChoices commandLine = Read(ChoiceTexts{});
  EXPECT_TRUE(commandLine.family.reminders.empty());
  EXPECT_FALSE(commandLine.family.holidays);
  EXPECT_TRUE(commandLine.family.dayMarkers.IsDefault());
  EXPECT_EQ(kDefaultCalendarName, "가족 음력 행사");
}

// The family list: each form of entry is read as its front end reads it,
// and a problem names the entry, and a table row's field.
TEST(ReadChoiceTexts, EachFormOfFamilyEntryNamesItsProblem) {
  testing::ScratchDirectory directory;
  const std::filesystem::path file = directory.path() / "가족.txt";
  testing::WriteBytes(file, "3.15 어머니\n# 주석\n13.1 아버지\n");
  struct Case {
    std::vector<FamilyEntry> entries;
    std::size_t row;
    FamilyRowField rowField;
    std::string message;
  };
  const Case cases[] = {
      {{Row("어머니", "3", "15"), Row("아버지", "3", "31")},
       1,
       FamilyRowField::Day,
       "가족 목록:2:1: 일은 1부터 30까지입니다: 3.31 아버지"},
      {{Row("어머니", "3", "15", "91")},
       0,
       FamilyRowField::Reminders,
       "가족 목록:1:1: 알림은 0~90일 전을 5개까지 씁니다 (알림:7,1 또는 알림:없음): "
       "3.15/알림:91 어머니"},
      {{{FamilyEntryForm::Line, {}, "1.1 a"}, {FamilyEntryForm::Line, {}, "0.1 b"}},
       1,
       FamilyRowField::Name,
       "rows:2:1: 월은 1부터 12까지입니다: 0.1 b"},
      {{{FamilyEntryForm::Event, {}, "x=1.1"}, {FamilyEntryForm::File, {}, file.string()}},
       1,
       FamilyRowField::Name,
       file.string() + ":3:1: 월은 1부터 12까지입니다: 13.1 아버지"},
  };
  for (const Case& c : cases) {
    ChoiceTexts texts;
    texts.family = c.entries;
    texts.days = "1,31";  // the family list is read first
    const ChoiceProblem problem = Problem(texts, FieldNaming::Json, Language::Korean);
    EXPECT_EQ(problem.field, ChoiceField::Family) << c.message;
    EXPECT_EQ(problem.row, c.row) << c.message;
    EXPECT_EQ(problem.rowField, c.rowField) << c.message;
    EXPECT_EQ(problem.message, c.message);
  }
}

// More rows than a calendar holds are refused whole, naming the list.
TEST(ReadChoiceTexts, AListPastTheRowLimitIsRefusedWhole) {
  ChoiceTexts texts;
  texts.family.assign(kMaxFamilyRows, Row("행사", "1", "1"));
  EXPECT_EQ(Read(texts).family.anniversaries.size(), kMaxFamilyRows);
  texts.family.push_back(Row("행사", "1", "1"));
  const ChoiceProblem problem = Problem(texts, FieldNaming::Json, Language::Korean);
  EXPECT_EQ(problem.field, ChoiceField::Family);
  EXPECT_FALSE(problem.row.has_value());
  EXPECT_EQ(problem.message, "가족 행사는 1000개까지 쓸 수 있습니다");
}

}  // namespace
}  // namespace moonsheet
