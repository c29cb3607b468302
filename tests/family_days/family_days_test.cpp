// SPDX-License-Identifier: MIT
// Family days: the events file and --event parser, where anniversaries fall,
// the holidays and markers of the file, and the writer's escaping and folding.
#include "family_days/family_days.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "calendar/lunar_calendar.h"
#include "ical/ical_writer.h"
#include "tests/support/test_support.h"

namespace moonsheet {
namespace {

using testing::ScratchDirectory;
using testing::WriteBytes;

// Feeds hand-written text, table rows and month lists to the parsers, date functions and iCalendar
// text helpers, and compares the results with literals. The parsers share one contract: a call
// returns a problem, with a code and a message, or nothing, and appends what it read to the vector
// the caller passes. The date tests go a step further and hand anniversaries and lunar month spans
// to AnniversaryDay and LunarFileEvents, where days, titles and UIDs are settled. The closing
// tests cover text on its way out: escaping, folding and the UTF-8 check that the folding test
// uses on its pieces.
TEST(EventsFile, ReadsLinesCommentsBlanksAndLeapMonths) {
  // One text mixes what editors leave behind: a byte order mark before the first #, CRLF beside
  // bare LF, an empty line, blanks before a date, a tab as the separator and blanks after a name.
  // The comma and semicolon are plain characters of a name at this stage; escaping them belongs to
  // the writer.
  const std::string text =
      "\xEF\xBB\xBF# 가족\r\n"
      "3.15 어머니 생신\r\n"
      "\n"
      "  윤6.1\t할아버지 기일  \n"
      "12.30 섣달, 그믐; 제사\n";
  std::vector<Anniversary> anniversaries;
  ASSERT_FALSE(ParseEventsText(text, "family.txt", anniversaries).has_value());
  // Only name, month, day and leap are given, so the eve, reminders and years of what was read are
  // compared with their defaults.
  const std::vector<Anniversary> expected = {
      {"어머니 생신", 3, 15, false},
      {"할아버지 기일", 6, 1, true},
      {"섣달, 그믐; 제사", 12, 30, false},
  };
  EXPECT_EQ(anniversaries, expected);
}

TEST(EventsFile, RefusesEachKindOfErrorNamingFileAndLine) {
  struct Case {
    std::string line;
    AnniversaryError error;
    std::size_t column;  // of the fault, in characters from 1
  };
  // Columns count characters, not bytes, and include blanks before the date. In "1.15 생\x01일" the
  // date and blank take columns 1 to 5 and 생 column 6, so the control character is at 7, though 생
  // is three bytes long. A wrong date is reported where it starts, a missing name just past the
  // date (5, however many blanks follow), and an overlong line at the first character over the
  // limit.
  const Case cases[] = {
      {"3/15 생일", AnniversaryError::Syntax, 1},
      {"생일 3.15", AnniversaryError::Syntax, 1},
      {"3.15.1 생일", AnniversaryError::Syntax, 1},
      {"윤 3.15 생일", AnniversaryError::Syntax, 1},
      {"0.1 생일", AnniversaryError::Month, 1},
      {"13.1 생일", AnniversaryError::Month, 1},
      {"윤13.1 생일", AnniversaryError::Month, 1},
      {"1.0 생일", AnniversaryError::Day, 1},
      {"1.31 생일", AnniversaryError::Day, 1},
      {"1.15", AnniversaryError::EmptyName, 5},
      {"1.15   \t", AnniversaryError::EmptyName, 5},
      {"1.15 생\x01일", AnniversaryError::ControlCharacter, 7},
      {"1.15 생\xC2\x85일", AnniversaryError::ControlCharacter, 7},      // U+0085, C1
      {"1.15 생\xC2\x9B일", AnniversaryError::ControlCharacter, 7},      // U+009B, C1
      {"1.15 생\xE2\x80\xA8일", AnniversaryError::ControlCharacter, 7},  // line separator
      {"1.15 생\xE2\x80\xA9일", AnniversaryError::ControlCharacter, 7},  // paragraph separator
      {"  1.15 \xE2\x80\xAE일", AnniversaryError::ControlCharacter, 8},  // right-to-left override
      {"1.15 \xEC\x83", AnniversaryError::InvalidUtf8, 6},               // cut-off sequence
      {"1.15 \xC0\xAF", AnniversaryError::InvalidUtf8, 6},               // overlong /
      {"1.15 \xED\xA0\x80", AnniversaryError::InvalidUtf8, 6},           // surrogate
      {"1.15 \xFF", AnniversaryError::InvalidUtf8, 6},
      {"1.15 " + std::string(kMaxEventsLineBytes, 'x'), AnniversaryError::TooLong,
       kMaxEventsLineBytes + 1},
  };
  for (const Case& c : cases) {
    std::vector<Anniversary> anniversaries;
    // The bad line stands third, after a comment and a good line, so the expected ":3:" shows that
    // comment lines are counted. The good 2.1 line before it must not reach the vector either: a
    // file is taken whole or not at all.
    const auto problem = ParseEventsText("# 첫 줄\n2.1 설 준비\n" + c.line + "\n4.8 절\n",
                                         "가족.txt", anniversaries);
    ASSERT_TRUE(problem.has_value()) << c.line;
    EXPECT_EQ(problem->error, c.error) << c.line;
    EXPECT_TRUE(problem->message.starts_with("가족.txt:3:" + std::to_string(c.column) + ": "))
        << problem->message;
    EXPECT_TRUE(anniversaries.empty()) << "nothing is kept from a refused file";
  }
}

// A row of a table is read as its line: whatever a field holds that would
// change the line's meaning stays in that field and is refused there, with
// the field named.
TEST(FamilyRows, AFieldThatWouldMoveIntoAnotherIsRefusedInItsOwn) {
  struct Case {
    FamilyRowFields row;
    AnniversaryError error;
    FamilyRowField field;
  };
  // A row lists name, month, day, leap, eve, reminders, birth year and death year; trailing fields
  // left out keep their defaults. The error code alone would not place the fault, since Syntax can
  // come from the month or the day, so the field is checked too. With month and day both empty the
  // month is named. A month of -1 is read as a number out of range (Month), not as bad syntax.
  const Case cases[] = {
      {{"아버지", "3", "15/전날"}, AnniversaryError::Syntax, FamilyRowField::Day},  // not the eve
      {{"아버지", "3/생년:1950", "15"}, AnniversaryError::Syntax, FamilyRowField::Month},
      {{"아버지", "#3", "15"}, AnniversaryError::Syntax, FamilyRowField::Month},   // not a comment
      {{"아버지", "윤6", "10"}, AnniversaryError::Syntax, FamilyRowField::Month},  // not leap
      {{"아버지", "3 1", "5"}, AnniversaryError::Syntax, FamilyRowField::Month},   // not 31.5
      {{"아버지", "", ""}, AnniversaryError::Syntax, FamilyRowField::Month},
      {{"아버지", "13", "1"}, AnniversaryError::Month, FamilyRowField::Month},
      {{"아버지", "-1", "1"}, AnniversaryError::Month, FamilyRowField::Month},
      {{"아버지", "2", "31"}, AnniversaryError::Day, FamilyRowField::Day},
      {{"", "2", "1"}, AnniversaryError::EmptyName, FamilyRowField::Name},
      {{"아버\n3.1 지", "2", "1"}, AnniversaryError::ControlCharacter, FamilyRowField::Name},
      {{"아버지\r", "2", "1"}, AnniversaryError::ControlCharacter, FamilyRowField::Name},
      // A slash, a line break or a CR in the list would start another option,
      // line or name.
      {{"아버지", "2", "1", false, false, "1/전날"},
       AnniversaryError::Option,
       FamilyRowField::Reminders},
      {{"아버지", "2", "1", false, false, "1\n3.1 x"},
       AnniversaryError::Option,
       FamilyRowField::Reminders},
      {{"아버지", "2", "1", false, false, "1\r누구"},
       AnniversaryError::Option,
       FamilyRowField::Reminders},
      {{"아버지", "2", "1", false, false, "1@25:00"},
       AnniversaryError::Option,
       FamilyRowField::Reminders},
      {{"아버지", "2", "1", false, false, "", "1950/전날"},
       AnniversaryError::Year,
       FamilyRowField::Born},
      {{"아버지", "2", "1", false, false, "", "1950", "작년"},
       AnniversaryError::Year,
       FamilyRowField::Died},
      {{"아버지", "2", "1", false, false, "\xFF"},
       AnniversaryError::InvalidUtf8,
       FamilyRowField::Reminders},
  };
  for (const Case& c : cases) {
    std::vector<Anniversary> anniversaries;
    const auto problem = ReadFamilyRow(c.row, "가족 목록", 3, anniversaries);
    ASSERT_TRUE(problem.has_value()) << FormatFamilyRow(c.row);
    EXPECT_EQ(problem->error, c.error) << FormatFamilyRow(c.row);
    EXPECT_EQ(problem->field, c.field) << FormatFamilyRow(c.row);
    EXPECT_TRUE(problem->message.starts_with("가족 목록:3:")) << problem->message;
    EXPECT_TRUE(anniversaries.empty());
  }
}

// Blanks mean nothing in a year or a list and are dropped there; a row of
// fields reads as the anniversary its line writes.
TEST(FamilyRows, ReadAsTheAnniversaryOfTheirFields) {
  const FamilyRowFields row{" 할아버지 제사 ", " 11 ", "30",   false, true,
                            " 7, 1 @ 18:00",   "",     "20 19"};
  // The name goes into the line untouched, which leaves two blanks before it (the separator and
  // its own) and one after it. Reading the row trims them, as the expected anniversary below
  // shows.
  EXPECT_EQ(FormatFamilyRow(row), "11.30/전날/별세:2019/알림:7,1@18:00  할아버지 제사 ");
  std::vector<Anniversary> anniversaries;
  ASSERT_FALSE(ReadFamilyRow(row, "가족 목록", 1, anniversaries));
  ASSERT_EQ(anniversaries.size(), 1u);
  // The time is held in minutes after midnight, 18 * 60 = 1080 for 18:00. The empty birth field
  // becomes no year at all, not year 0.
  const Anniversary expected{"할아버지 제사", 11,           30,
                             false,           true,         std::vector<int32_t>{7, 1},
                             18 * 60,         std::nullopt, 2019};
  EXPECT_EQ(anniversaries.front(), expected);
  // Fields made from an anniversary must write the same line as the anniversary itself, or a row
  // shown in a table and saved again would change.
  EXPECT_EQ(FormatFamilyRow(FieldsOfAnniversary(expected)), FormatEventsLine(expected));

  // The row past a calendar's rows is refused as the events file refuses it.
  anniversaries.resize(kMaxFamilyRows, expected);
  // This row was read without a fault above, so the refusal can only come from the count. The
  // vector is already full with kMaxFamilyRows entries and must keep exactly that size.
  const auto problem = ReadFamilyRow(row, "가족 목록", kMaxFamilyRows + 1, anniversaries);
  ASSERT_TRUE(problem.has_value());
  EXPECT_EQ(problem->error, AnniversaryError::TooLong);
  EXPECT_EQ(anniversaries.size(), kMaxFamilyRows);
}

TEST(EventsFile, MissingOrUnreadableFileIsRefused) {
  ScratchDirectory directory;
  std::vector<Anniversary> anniversaries;
  // The second path is an existing folder. On some systems a folder can be opened for reading and
  // fails only at the first read, so a check on opening alone would take it for an empty file.
  for (const auto& file : {directory.path() / "없는 파일.txt", directory.path()}) {
    const auto problem = ReadEventsFile(file, anniversaries);
    ASSERT_TRUE(problem.has_value()) << file;
    EXPECT_EQ(problem->error, AnniversaryError::Unreadable);
    EXPECT_NE(problem->message.find(file.filename().string()), std::string::npos)
        << problem->message;
  }
  WriteBytes(directory.path() / "ok.txt", "8.15 추석 차례\n");
  EXPECT_FALSE(ReadEventsFile(directory.path() / "ok.txt", anniversaries).has_value());
  // The vector is the one passed to the two refused reads, so equality with a single entry also
  // shows that they appended nothing.
  EXPECT_EQ(anniversaries, (std::vector<Anniversary>{{"추석 차례", 8, 15, false}}));
}

TEST(EventOption, ReadsNameEqualsMonthDay) {
  std::vector<Anniversary> anniversaries;
  ASSERT_FALSE(ParseEventOption("아버지 생신=윤4.30", anniversaries).has_value());
  // The split is at the last equals sign, giving the name a=b and the date 2.3. Splitting at the
  // first would leave b=2.3 as the date, which is no M.D.
  ASSERT_FALSE(ParseEventOption("a=b=2.3", anniversaries).has_value());
  EXPECT_EQ(anniversaries,
            (std::vector<Anniversary>{{"아버지 생신", 4, 30, true}, {"a=b", 2, 3, false}}));
  // Month, day and encoding faults carry the same codes as in a file. Without an equals sign
  // nothing separates name from date, hence Syntax, while an equals sign with nothing before it is
  // an empty name.
  const std::pair<std::string, AnniversaryError> bad[] = {
      {"생신 4.30", AnniversaryError::Syntax},         {"=4.30", AnniversaryError::EmptyName},
      {"생신=13.1", AnniversaryError::Month},          {"생신=1.31", AnniversaryError::Day},
      {"생신\xFF=1.1", AnniversaryError::InvalidUtf8},
  };
  for (const auto& [text, error] : bad) {
    const auto problem = ParseEventOption(text, anniversaries);
    ASSERT_TRUE(problem.has_value()) << text;
    EXPECT_EQ(problem->error, error) << text;
  }
}

TEST(EventMessages, InTheLanguageAskedWithTheSamePlaceAndText) {
  struct Case {
    std::string line;
    std::string korean;  // the message after the file, line and column
    std::string english;
  };
  // Messages quote the line with control characters spelled out, so \x01 appears as four visible
  // characters and cannot act on a terminal. A file line that is not UTF-8 is not quoted at all.
  const Case cases[] = {
      {"3/15 생일", "날짜는 M.D나 윤M.D로 씁니다: 3/15 생일", "expected M.D or 윤M.D: 3/15 생일"},
      {"13.1 생일", "월은 1부터 12까지입니다: 13.1 생일", "the month must be 1 to 12: 13.1 생일"},
      {"1.31 생일", "일은 1부터 30까지입니다: 1.31 생일", "the day must be 1 to 30: 1.31 생일"},
      {"1.15", "이름이 없습니다: 1.15", "the name is empty: 1.15"},
      {"1.15 생\x01일", "이름에 쓸 수 없는 문자(\\x01)가 있습니다: 1.15 생\\x01일",
       "the name holds a character names may not hold (\\x01): 1.15 생\\x01일"},
      {"1.15 \xFF", "UTF-8 텍스트가 아닙니다", "not UTF-8 text"},
      {"3.5/저녁 생일",
       "날짜 뒤에는 /전날, /생년:연도, /별세:연도, /알림:목록만 한 번씩 쓸 수 있습니다: 3.5/저녁 "
       "생일",
       "after the date only /eve, /born:YEAR, /died:YEAR and /remind:LIST may follow, once each: "
       "3.5/저녁 생일"},
      {"3.5/생년:쉰 생일",
       "생년과 별세는 음력 연도를 숫자로 씁니다 (생년:1956, 별세:2019): 3.5/생년:쉰 생일",
       "born and died take the lunar year as a number (born:1956, died:2019): 3.5/생년:쉰 생일"},
      {"3.5/알림:1@25:00 생일",
       "알림 시각은 00:00~23:59로 씁니다 (알림:1@18:00): 3.5/알림:1@25:00 생일",
       "a reminder's time is 00:00 to 23:59 (remind:1@18:00): 3.5/알림:1@25:00 생일"},
      {"3.5/알림:91 생일",
       "알림은 0~90일 전을 5개까지 씁니다 (알림:7,1 또는 알림:없음): 3.5/알림:91 생일",
       "reminders are days before, 0 to 90, at most 5 (remind:7,1), or remind:none: "
       "3.5/알림:91 생일"},
  };
  for (const Case& c : cases) {
    std::vector<Anniversary> anniversaries;
    const std::string text = "# 첫 줄\n" + c.line + "\n";
    const auto korean = ParseEventsText(text, "가족.txt", anniversaries);
    const auto english = ParseEventsText(text, "가족.txt", anniversaries, Language::English);
    ASSERT_TRUE(korean && english) << c.line;
    // The default is Korean; the place is the same in both.
    EXPECT_EQ(korean->message.substr(korean->message.find(": ") + 2), c.korean);
    // The place, such as 가족.txt:2:1, has colons without a blank after them, so the first ": " ends
    // it and + 2 skips the separator. A label containing ": " would cut the message in the wrong
    // spot.
    EXPECT_EQ(english->message.substr(english->message.find(": ") + 2), c.english);
    EXPECT_EQ(korean->message.substr(0, korean->message.find(": ")),
              english->message.substr(0, english->message.find(": ")));
    EXPECT_EQ(korean->error, english->error) << c.line;
  }

  std::vector<Anniversary> anniversaries;
  // An accepted option yields an empty string, so a parser that wrongly takes the text fails the
  // comparison instead of dereferencing an empty optional.
  const auto option = [&](std::string_view text, Language language) {
    const auto problem = ParseEventOption(text, anniversaries, language);
    return problem ? problem->message : std::string();
  };
  EXPECT_EQ(option("생신", Language::Korean), "--event \"생신\": 이름=M.D로 씁니다");
  EXPECT_EQ(option("생신", Language::English), "--event \"생신\": expected NAME=M.D");
  EXPECT_EQ(option("a\x1B=1.1", Language::Korean),
            "--event \"a\\x1b=1.1\": 이름에 쓸 수 없는 문자(\\x1b)가 있습니다 (2번째 글자)");
  EXPECT_EQ(option("a\x1B=1.1", Language::English),
            "--event \"a\\x1b=1.1\": the name holds a character names may not hold (\\x1b) "
            "at column 2");
  // Unlike a file line, the option's text is quoted even when it is not UTF-8, with the bad byte
  // written as \xff. The column is 2 because 가 counts as one character.
  EXPECT_EQ(option("가\xFF=1.1", Language::Korean),
            "--event \"가\\xff=1.1\": UTF-8 텍스트가 아닙니다 (2번째 글자)");
  EXPECT_EQ(option("가\xFF=1.1", Language::English),
            "--event \"가\\xff=1.1\": not UTF-8 text at column 2");

  ScratchDirectory directory;
  const std::string folder = directory.path().string();
  const auto file = [&](Language language) {
    const auto problem = ReadEventsFile(directory.path(), anniversaries, language);
    return problem ? problem->message : std::string();
  };
  // No line or column follows the path here, as no text was read.
  EXPECT_EQ(file(Language::Korean), folder + ": 파일이 아니라 폴더입니다");
  EXPECT_EQ(file(Language::English), folder + ": is a folder, not a file");
  EXPECT_TRUE(anniversaries.empty());
}

// Lunar year 2025 with a leap 6th month of 29 days after an ordinary 6th
// month of 29 days, and lunar year 2026 with no leap month; built by hand.
std::vector<LunarMonthSpan> MonthsWithLeapSixth() {
  // A span holds lunar year, month number, leap flag, solar date of its first day and length in
  // days. The list leaves out most months on purpose: tests rely on the 1st month of 2025 and a
  // leap 6th month of 2026 being absent.
  return {
      {2025, 6, false, {2025, 6, 25}, 29}, {2025, 6, true, {2025, 7, 25}, 29},
      {2025, 7, false, {2025, 8, 23}, 30}, {2026, 6, false, {2026, 7, 14}, 30},
      {2026, 7, false, {2026, 8, 13}, 29},
  };
}

TEST(AnniversaryDay, LeapAnniversaryFallsInTheLeapMonthOnlyWhereThereIsOne) {
  const auto months = MonthsWithLeapSixth();
  const Anniversary leap{"기일", 6, 10, true};
  const Anniversary ordinary{"기일", 6, 10, false};
  // The first day counts as 1, so day 10 is nine days after the span's start: 25 July + 9 is 3
  // August in the leap month, 25 June + 9 is 4 July in the ordinary one.
  EXPECT_EQ(AnniversaryDay(months, 2025, leap), DaysFromCivil(2025, 8, 3));
  EXPECT_EQ(AnniversaryDay(months, 2025, ordinary), DaysFromCivil(2025, 7, 4));
  // 2026 has no leap 6th month: the ordinary month serves.
  EXPECT_EQ(AnniversaryDay(months, 2026, leap), DaysFromCivil(2026, 7, 23));
  // A month the list does not hold gives no day.
  EXPECT_EQ(AnniversaryDay(months, 2025, Anniversary{"생일", 1, 1, false}), std::nullopt);
}

TEST(AnniversaryDay, DayThirtyOfATwentyNineDayMonthFallsOnDayTwentyNine) {
  const auto months = MonthsWithLeapSixth();
  // Day 30 of the 29-day month starting 25 June is moved to day 29, 28 days on, which is 23 July.
  // The next line is the counterpart: the month from 23 August has 30 days, so nothing moves and
  // the day is 21 September.
  EXPECT_EQ(AnniversaryDay(months, 2025, {"생일", 6, 30, false}), DaysFromCivil(2025, 7, 23));
  EXPECT_EQ(AnniversaryDay(months, 2025, {"생일", 7, 30, false}), DaysFromCivil(2025, 9, 21));
  EXPECT_EQ(AnniversaryDay(months, 2026, {"생일", 7, 30, false}), DaysFromCivil(2026, 9, 10));
}

TEST(LunarFileEvents, SeollalStartsOnTheLastDayOfALeapTwelfthMonth) {
  // A leap 12th month: 설날 연휴 begins the day before 1.1, in the leap month.
  const std::vector<LunarMonthSpan> months = {
      {2033, 11, true, {2033, 12, 22}, 29},
      {2033, 12, false, {2034, 1, 20}, 30},
      {2033, 12, true, {2034, 2, 19}, 29},
      {2034, 1, false, {2034, 3, 20}, 30},
  };
  FamilyDayOptions options;
  options.holidays = true;
  // The arguments after the months are solar terms and day markers, both empty here, then the
  // first and last solar year wanted.
  const auto events = LunarFileEvents(months, {}, {}, 2034, 2034, options);
  std::vector<int64_t> seollal;
  std::vector<int64_t> around;
  for (const DayEvent& event : events) {
    if (event.summary == "설날") {
      seollal.push_back(event.day);
    } else if (event.summary == "설날 연휴") {
      around.push_back(event.day);
    }
  }
  // The leap month runs 29 days from 19 February, so its last day is 19 March and 1.1 is 20 March.
  // Taking the day from the ordinary 12th month instead would put the first 설날 연휴 on 18 February.
  EXPECT_EQ(seollal, std::vector<int64_t>{DaysFromCivil(2034, 3, 20)});
  EXPECT_EQ(around, (std::vector<int64_t>{DaysFromCivil(2034, 3, 19), DaysFromCivil(2034, 3, 21)}));
}

TEST(LunarFileEvents, EventsAreOneOnlyWhenTheyAreTheSameNotWhenTheirUidsAre) {
  // Events under one UID, as two names whose 64-bit digests collide would
  // give: only the same event twice is written once.
  const int64_t day = DaysFromCivil(2025, 5, 31);
  const std::string uid = "20250531-event-0123456789abcdef@moonsheet.lunar";
  const std::vector<DayEvent> given = {
      {day, "어머니", uid}, {day, "어머니", uid}, {day, "아버지", uid}, {day, "할머니", uid}};
  // The events go in through the day marker argument, with no months and default options, so
  // nothing else can add to the result.
  const auto events = LunarFileEvents({}, {}, given, 2025, 2025, FamilyDayOptions{});
  std::vector<std::pair<std::string, std::string>> written;
  for (const DayEvent& event : events) {
    written.emplace_back(event.summary, event.uid);
  }
  // The first event keeps its UID; later ones get a number before the @. The numbers count
  // different events, so the repeated 어머니 uses none up and 아버지 is 2, not 3. The order given is
  // kept.
  EXPECT_EQ(written, (std::vector<std::pair<std::string, std::string>>{
                         {"어머니", uid},
                         {"아버지", "20250531-event-0123456789abcdef-2@moonsheet.lunar"},
                         {"할머니", "20250531-event-0123456789abcdef-3@moonsheet.lunar"}}));
}

TEST(LunarFileEvents, OneDayOrdersMarkerHolidayTermAnniversaryWithDistinctUids) {
  const std::vector<LunarMonthSpan> months = {{2025, 5, false, {2025, 5, 27}, 30}};
  FamilyDayOptions options;
  options.holidays = true;
  options.terms = true;
  options.markLeap = true;
  options.anniversaries = {{"단오 모임", 5, 5, false}, {"단오 모임", 5, 5, false}};
  const std::vector<SolarTermDay> terms = {{8, {2025, 6, 5}}, {9, {2025, 6, 21}}};
  const auto events = LunarFileEvents(months, terms, DayMarkersOfMonths(months, 2025, 2025, true),
                                      2025, 2025, options);
  std::vector<std::string> onDano;
  for (const DayEvent& event : events) {
    // 5.5 is the fifth day of the month that starts on 27 May, which is 31 May. Both solar terms
    // lie on other days, so they matter only to the checks over the whole list below.
    if (event.day == DaysFromCivil(2025, 5, 31)) {
      onDano.push_back(event.summary);
    }
  }
  // 5.5 is a marker and the holiday, one event, and the anniversary once
  // though given twice.
  EXPECT_EQ(onDano, (std::vector<std::string>{"단오 (5.5)", "단오 모임"}));
  std::vector<std::string> uids;
  for (const DayEvent& event : events) {
    uids.push_back(event.uid);
  }
  // Sorting puts equal UIDs side by side, where adjacent_find sees them; reaching the end means
  // there are no duplicates.
  std::sort(uids.begin(), uids.end());
  EXPECT_EQ(std::adjacent_find(uids.begin(), uids.end()), uids.end());
  EXPECT_TRUE(std::is_sorted(events.begin(), events.end(),
                             [](const auto& a, const auto& b) { return a.day < b.day; }));
}

TEST(IcalText, EscapesCommaSemicolonBackslashAndLineBreaks) {
  // CRLF becomes one \n, not two, and a lone CR or LF becomes one as well. The backslash in the
  // text is doubled while those added before the comma and semicolon are not, so escaping in
  // successive passes would have to handle the backslash first.
  EXPECT_EQ(EscapeText("a,b;c\\d\ne\r\nf\rg"), "a\\,b\\;c\\\\d\\ne\\nf\\ng");
  EXPECT_EQ(EscapeText("할머니 제사"), "할머니 제사");
}

TEST(IcalText, FoldsAHundredCharacterKoreanNameWithoutSplittingACharacter) {
  std::string name;
  for (int i = 0; i < 100; ++i) {
    name += "가";  // three octets each
  }
  // The property name takes 8 octets and the 100 characters 300. The first piece holds at most 22
  // characters, 8 + 66 = 74 octets, since a 23rd would make 77: a fold at exactly 75 would cut a
  // character.
  const std::string line = "SUMMARY:" + name;
  const std::string folded = FoldLine(line);
  std::string unfolded;
  std::size_t start = 0;
  std::size_t pieces = 0;
  while (start <= folded.size()) {
    // On the last piece find returns npos, which min turns into the end of the text. start then
    // moves two past the size and the loop stops.
    const std::size_t end = std::min(folded.find("\r\n", start), folded.size());
    std::string piece = folded.substr(start, end - start);
    // The size is taken before the leading blank is removed, because that blank counts towards the
    // limit; the CRLF does not.
    EXPECT_LE(piece.size(), kMaxLineOctets) << piece;
    EXPECT_TRUE(IsValidUtf8(piece)) << piece;
    if (pieces > 0) {
      // Unfolding removes the one blank that folding added and nothing more, so blanks belonging
      // to the text survive.
      ASSERT_EQ(piece.front(), ' ');
      piece.erase(0, 1);
    }
    unfolded += piece;
    ++pieces;
    start = end + 2;
  }
  EXPECT_EQ(unfolded, line);
  EXPECT_GE(pieces, 5u);  // 308 octets cannot fit in fewer lines of 75
  EXPECT_EQ(FoldLine("SUMMARY:short"), "SUMMARY:short");
  // Both sides of the limit: 75 octets stay on one line, and the 76th goes alone onto a
  // continuation line.
  EXPECT_EQ(FoldLine(std::string(75, 'x')), std::string(75, 'x'));
  EXPECT_EQ(FoldLine(std::string(76, 'x')), std::string(75, 'x') + "\r\n x");
}

TEST(Utf8, AcceptsWellFormedTextOnly) {
  EXPECT_TRUE(IsValidUtf8("음력 abc 😀"));
  // In order: a continuation byte with no lead, an overlong three-byte form, a value just above
  // U+10FFFF, and a five-byte form. Each would pass a check that looked only at the count of
  // continuation bytes or at the shape of the lead byte.
  for (const char* bad : {"\x80", "\xE0\x80\x80", "\xF4\x90\x80\x80", "\xF8\x88\x80\x80\x80"}) {
    EXPECT_FALSE(IsValidUtf8(bad)) << bad;
  }
}

}  // namespace
}  // namespace moonsheet
