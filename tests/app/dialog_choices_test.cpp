// SPDX-License-Identifier: MIT
// The dialog's choices beside the years: their events-file lines, the rows
// they are checked as, the generate options they make (against the command
// line's own reading of the same options) and the settings they are kept as.
#include "app/dialog_choices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"

namespace moonsheet {
namespace {

const FamilyRow kMother{"어머니 생신", 3, 15, false, false, ""};
const FamilyRow kGrandfather{"할아버지 기일", 11, 30, false, true, "7,1"};
const FamilyRow kLeapRow{"윤달 생일", 6, 10, true, false, "없음"};

// The command line's reading of the arguments, with two years after them.
cli::CommandLine Parse(std::vector<std::string_view> arguments) {
  arguments.push_back("2024");
  arguments.push_back("2024");
  return cli::ParseCommandLine(arguments);
}

TEST(EventsLine, WritesTheDateItsOptionsAndTheName) {
  const std::pair<FamilyRow, std::string> cases[] = {
      {kMother, "3.15 어머니 생신"},
      {kGrandfather, "11.30/전날/알림:7,1 할아버지 기일"},
      {kLeapRow, "윤6.10/알림:없음 윤달 생일"},
      // Blanks in a list mean nothing; kept, they would end the date.
      {{"삼촌", 1, 2, false, false, " 7, 1 "}, "1.2/알림:7,1 삼촌"},
  };
  for (const auto& [row, line] : cases) {
    EXPECT_EQ(EventsLine(row), line);
  }
  EXPECT_EQ(EventsFileText({kMother, kLeapRow}), "3.15 어머니 생신\n윤6.10/알림:없음 윤달 생일\n");
  EXPECT_EQ(EventsFileText({}), "");
}

// The dialog loads an events file as the rows of its anniversaries: what
// EventsFileText writes comes back row for row, and the command line's file
// (comments, blank lines, CR LF, the English option words, a list out of
// order) gives the rows of what the command line reads from it.
TEST(RowOfAnniversary, ReadsBackTheRowsOfTheEventsFile) {
  const std::vector<FamilyRow> rows = {kMother, kGrandfather, kLeapRow};
  const std::string written = EventsFileText(rows);
  const std::string commandLines =
      "# 가족\r\n\r\n3.15   어머니 생신  \r\n11.30/eve/remind:1,7 할아버지 "
      "기일\n윤6.10/remind:none 윤달 생일";
  for (const std::string& text : {written, commandLines}) {
    std::vector<Anniversary> anniversaries;
    ASSERT_FALSE(ParseEventsText(text, "family.txt", anniversaries)) << text;
    std::vector<FamilyRow> read;
    for (const Anniversary& anniversary : anniversaries) {
      read.push_back(RowOfAnniversary(anniversary));
    }
    EXPECT_EQ(read, rows) << text;
  }
}

// The Win32 dialog's month and day are edit fields, read as a year field
// is; a field without a number is 0, which the reader refuses by its row.
TEST(RowOfTypedFields, ScansTheMonthAndTheDayAsTheYearFieldsAre) {
  struct Case {
    std::string month;
    std::string day;
    int16_t readMonth;
    int16_t readDay;
  };
  const Case cases[] = {
      {"3", "15", 3, 15}, {" 07", "1일", 7, 1}, {"", "x", 0, 0}, {"99", "70000", 99, 0}};
  for (const Case& c : cases) {
    const FamilyRow row =
        RowOfTypedFields({"아버지", c.month, c.day, true, true, "7,1", "1950", ""});
    EXPECT_EQ(row, (FamilyRow{"아버지", c.readMonth, c.readDay, true, true, "7,1", "1950", ""}))
        << c.month << "." << c.day;
  }
  const auto read = AnniversariesOfRows({RowOfTypedFields({"아버지", "", "1"})}, Language::Korean);
  ASSERT_TRUE(std::holds_alternative<ChoicesProblem>(read));
  EXPECT_EQ(std::get<ChoicesProblem>(read).message,
            "가족 목록:1:1: 월은 1부터 12까지입니다: 0.1 아버지");
}

// Each bad row is refused with the events file's message for its line, the
// line it has in the saved list, and nothing else is read into it.
TEST(AnniversariesOfRows, RefusesABadRowNamingIt) {
  struct Case {
    FamilyRow bad;
    std::string message;
  };
  const Case cases[] = {
      {{"아버지", 13, 1, false, false, ""}, "가족 목록:2:1: 월은 1부터 12까지입니다: 13.1 아버지"},
      {{"아버지", 2, 31, false, false, ""}, "가족 목록:2:1: 일은 1부터 30까지입니다: 2.31 아버지"},
      {{"", 2, 1, false, false, ""}, "가족 목록:2:4: 이름이 없습니다: 2.1"},
      {{"아버지", 2, 1, false, false, "91"},
       "가족 목록:2:1: 알림은 0~90일 전을 5개까지 씁니다 (알림:7,1 또는 알림:없음): "
       "2.1/알림:91 아버지"},
      // A slash would make the list's tail another option (the eve here).
      {{"아버지", 2, 1, false, false, "7/전날"},
       "가족 목록:2:1: 알림은 0~90일 전을 5개까지 씁니다 (알림:7,1 또는 알림:없음): "
       "2.1/알림:7;전날 아버지"},
      // A line break would start another line: the row is refused as itself.
      {{"아버\n지", 2, 1, false, false, ""},
       "가족 목록:2:7: 이름에 쓸 수 없는 문자(\\x0b)가 있습니다: 2.1 아버\\x0b지"},
  };
  for (const Case& c : cases) {
    const auto read = AnniversariesOfRows({kMother, c.bad, kLeapRow}, Language::Korean);
    ASSERT_TRUE(std::holds_alternative<ChoicesProblem>(read)) << c.message;
    EXPECT_EQ(std::get<ChoicesProblem>(read).message, c.message);
    EXPECT_EQ(std::get<ChoicesProblem>(read).row, std::optional<std::size_t>{1});
  }
}

// One reader of a family row: the same bad row gives one message as a line of
// the command line's events file, as a row of the dialog's table, and as the
// fields of a row of a table (the dialog's, the page's), which the reader of
// choices reads with ReadFamilyRow.
TEST(FamilyRowReading, TheEventsFileTheDialogAndThePageGiveOneMessage) {
  const FamilyRow bad[] = {
      {"아버지", 13, 1, false, false, ""},
      {"아버지", 2, 31, false, false, ""},
      {"", 2, 1, false, false, ""},
      {"아버\n지", 2, 1, false, false, ""},
      {"아버지", 2, 1, false, true, "91"},
      {"아버지", 2, 1, false, false, "1@25:00"},
      {"아버지", 2, 1, false, false, "7/전날"},
      {"아버지", 2, 1, false, false, "", "1950/전날"},
      {"아버지", 2, 1, true, false, "", "1950", "작년"},
  };
  for (const Language language : {Language::Korean, Language::English}) {
    const std::string_view source = FamilyListSource(language);
    for (const FamilyRow& row : bad) {
      std::vector<Anniversary> fromFile;
      const auto fileProblem =
          ParseEventsText(EventsFileText({kMother, row}), source, fromFile, language);
      ASSERT_TRUE(fileProblem.has_value()) << EventsLine(row);

      const auto dialog = AnniversariesOfRows({kMother, row}, language);
      ASSERT_TRUE(std::holds_alternative<ChoicesProblem>(dialog)) << EventsLine(row);
      EXPECT_EQ(std::get<ChoicesProblem>(dialog).message, fileProblem->message);

      std::vector<Anniversary> fromPage;
      ASSERT_FALSE(ReadFamilyRow(FieldsOfRow(kMother), source, 1, fromPage, language));
      const auto pageProblem = ReadFamilyRow(FieldsOfRow(row), source, 2, fromPage, language);
      ASSERT_TRUE(pageProblem.has_value()) << EventsLine(row);
      EXPECT_EQ(pageProblem->message, fileProblem->message);
      EXPECT_EQ(pageProblem->error, fileProblem->error);
    }
  }
}

TEST(AnniversariesOfRows, TellsTheProblemInTheLanguageAsked) {
  const auto read = AnniversariesOfRows({{"x", 13, 1, false, false, ""}}, Language::English);
  ASSERT_TRUE(std::holds_alternative<ChoicesProblem>(read));
  EXPECT_EQ(std::get<ChoicesProblem>(read).message,
            "family list:1:1: the month must be 1 to 12: 13.1 x");
}

TEST(AnniversariesOfRows, GivesTheAnniversariesOfTheSavedFile) {
  const std::vector<FamilyRow> rows = {kMother, kGrandfather, kLeapRow};
  std::vector<Anniversary> fromFile;
  ASSERT_FALSE(ParseEventsText(EventsFileText(rows), "family.txt", fromFile));
  const auto read = AnniversariesOfRows(rows, Language::English);
  ASSERT_TRUE(std::holds_alternative<std::vector<Anniversary>>(read));
  EXPECT_EQ(std::get<std::vector<Anniversary>>(read), fromFile);
  EXPECT_EQ(fromFile.size(), 3u);
}

// The options of the choices are those the command line reads from the same
// options; a list it refuses is refused with its words.
TEST(OptionsForChoices, MatchTheCommandLinesReadingOfTheSameOptions) {
  struct Case {
    DialogChoices choices;
    std::vector<std::string_view> arguments;
  };
  DialogChoices everything;
  everything.calendar = CalendarKind::Model;
  everything.holidays = true;
  everything.terms = true;
  everything.markLeap = true;
  everything.dayMarkers = "1,15,last";
  everything.reminders = " 3,1 ";
  everything.remindAt = "18:30";
  everything.folder = "/tmp/달력";
  DialogChoices noDays;
  noDays.dayMarkers = "none";
  noDays.reminders = "없음";
  const Case cases[] = {
      {DialogChoices{}, {}},
      {everything,
       {"--calendar=model", "--holidays", "--terms", "--mark-leap", "--days=1,15,last",
        "--remind=3,1", "--remind-at=18:30", "--output=/tmp/달력"}},
      {noDays, {"--days=none", "--remind=none"}},
  };
  for (const Case& c : cases) {
    const cli::CommandLine line = Parse(c.arguments);
    ASSERT_EQ(line.action, cli::Action::Generate);
    const auto made = OptionsForChoices(c.choices, Language::Korean);
    ASSERT_TRUE(std::holds_alternative<GenerateOptions>(made));
    const GenerateOptions& options = std::get<GenerateOptions>(made);
    EXPECT_EQ(options.choices, line.choices);
    EXPECT_FALSE(options.choices.family.anniversariesGiven);
    EXPECT_TRUE(options.choices.family.anniversaries.empty());
  }
}

TEST(OptionsForChoices, FamilyRowsAreAnEventsFileGiven) {
  DialogChoices choices;
  choices.family = {kMother, kGrandfather};
  const auto made = OptionsForChoices(choices, Language::Korean);
  ASSERT_TRUE(std::holds_alternative<GenerateOptions>(made));
  const GenerateOptions& options = std::get<GenerateOptions>(made);
  EXPECT_TRUE(options.choices.family.anniversariesGiven);
  std::vector<Anniversary> fromFile;
  ASSERT_FALSE(ParseEventsText(EventsFileText(choices.family), "family.txt", fromFile));
  EXPECT_EQ(options.choices.family.anniversaries, fromFile);
  EXPECT_EQ(FileNameFor(options, 2024, 2025), "음력calendar2024년01월~2025년12월_가족.ics");
}

TEST(OptionsForChoices, RefusesWhatTheCommandLineRefusesWithItsWords) {
  struct Case {
    std::string days;
    std::string reminders;
    std::string_view argument;
  };
  const Case cases[] = {
      {"1,31", "", "--days=1,31"},
      {"", "7,1,2,3,4,5", "--remind=7,1,2,3,4,5"},
      {"", "91", "--remind=91"},
  };
  for (const Language language : {Language::Korean, Language::English}) {
    for (const Case& c : cases) {
      DialogChoices choices;
      choices.dayMarkers = c.days;
      choices.reminders = c.reminders;
      const auto made = OptionsForChoices(choices, language);
      ASSERT_TRUE(std::holds_alternative<ChoicesProblem>(made)) << c.argument;
      const cli::CommandLine line = Parse({c.argument});
      ASSERT_EQ(line.action, cli::Action::Invalid);
      EXPECT_EQ(std::get<ChoicesProblem>(made).message, cli::ErrorText(line, language));
      EXPECT_FALSE(std::get<ChoicesProblem>(made).row.has_value());
    }
  }
}

TEST(OptionsForChoices, ABadRowComesFirstAndIsNamed) {
  DialogChoices choices;
  choices.family = {kMother, {"x", 0, 1, false, false, ""}};
  choices.dayMarkers = "1,31";
  const auto made = OptionsForChoices(choices, Language::Korean);
  ASSERT_TRUE(std::holds_alternative<ChoicesProblem>(made));
  EXPECT_EQ(std::get<ChoicesProblem>(made).row, std::optional<std::size_t>{1});
  EXPECT_EQ(std::get<ChoicesProblem>(made).message,
            "가족 목록:2:1: 월은 1부터 12까지입니다: 0.1 x");
}

using Settings = std::map<std::string, std::string, std::less<>>;

SettingLookup LookupIn(const Settings& settings) {
  return [&settings](std::string_view key) -> std::optional<std::string> {
    const auto found = settings.find(key);
    if (found == settings.end()) {
      return std::nullopt;
    }
    return found->second;
  };
}

TEST(Settings, ChoicesComeBackAsTheyWereKept) {
  DialogChoices choices;
  choices.calendar = CalendarKind::Model;
  choices.family = {kMother, kGrandfather, kLeapRow, {"", 13, 0, true, true, "x/y"}};
  choices.holidays = true;
  choices.markLeap = true;
  choices.dayMarkers = "1,last";
  choices.reminders = "7";
  choices.folder = "/home/사용자/달력";
  const std::vector<std::pair<std::string, std::string>> kept = SettingsOfChoices(choices);
  const Settings settings(kept.begin(), kept.end());
  EXPECT_EQ(settings.size(), kept.size());  // no key twice
  const KeptChoices read = ChoicesFromSettings(LookupIn(settings));
  EXPECT_EQ(read.choices, choices);
  EXPECT_EQ(read.problem, "");
}

TEST(Settings, MissingAndUnreadableKeysKeepTheirDefaults) {
  EXPECT_EQ(ChoicesFromSettings(LookupIn({})).choices, DialogChoices{});
  const Settings damaged = {
      {"calendar", "lunar"},      {"holidays", "yes"},       {"family/count", "2"},
      {"family/1/month", "many"}, {"family/1/name", "엄마"}, {"family/2/day", "70000"},
  };
  DialogChoices expected;
  expected.family = {{"엄마", 1, 1, false, false, ""}, FamilyRow{}};
  EXPECT_EQ(ChoicesFromSettings(LookupIn(damaged)).choices, expected);
}

// Kept settings of the rows, each row's keys all there, beside other choices.
Settings KeptRows(std::size_t rows) {
  DialogChoices choices;
  choices.calendar = CalendarKind::Model;
  choices.holidays = true;
  for (std::size_t i = 0; i < rows; ++i) {
    choices.family.push_back({"행사" + std::to_string(i), 1, 1, false, false, ""});
  }
  const std::vector<std::pair<std::string, std::string>> kept = SettingsOfChoices(choices);
  return Settings(kept.begin(), kept.end());
}

TEST(Settings, AListPastTheLimitIsRefusedWholeAndLeftKept) {
  const KeptChoices atLimit = ChoicesFromSettings(LookupIn(KeptRows(kMaxFamilyRows)));
  EXPECT_EQ(atLimit.choices.family.size(), kMaxFamilyRows);
  EXPECT_EQ(atLimit.problem, "");
  EXPECT_FALSE(atLimit.leaveKept);
  for (const std::size_t rows : {kMaxFamilyRows + 1, std::size_t{1500}}) {
    const KeptChoices read = ChoicesFromSettings(LookupIn(KeptRows(rows)));
    // Never the first thousand rows: the defaults, every other choice too.
    EXPECT_EQ(read.choices, DialogChoices{}) << rows;
    EXPECT_EQ(read.problem, "저장된 설정의 가족 기념일이 " + std::to_string(rows) +
                                "개로, 1000개까지만 쓸 수 있어 설정을 불러오지 않았습니다. 저장된 "
                                "설정은 그대로 두며, 불러오기나 초기화를 하면 새로 저장합니다.")
        << rows;
    EXPECT_TRUE(read.leaveKept) << rows;
  }
}

TEST(Settings, ADamagedCountOpensTheDefaults) {
  Settings counted = KeptRows(3);
  counted["family/count"] = "99999999";  // more rows than kept, past the limit
  Settings beyond = KeptRows(3);
  beyond["family/count"] = "5";  // rows 4 and 5 have no key at all
  Settings unreadable = KeptRows(3);
  unreadable["family/count"] = "three";
  Settings negative = KeptRows(3);
  negative["family/count"] = "-1";
  for (const Settings& settings : {counted, beyond, unreadable, negative}) {
    const KeptChoices read = ChoicesFromSettings(LookupIn(settings));
    EXPECT_EQ(read.choices, DialogChoices{}) << settings.at("family/count");
    EXPECT_NE(read.problem, "") << settings.at("family/count");
  }
  EXPECT_EQ(ChoicesFromSettings(LookupIn(beyond)).problem,
            "저장된 설정의 가족 기념일이 손상되어 기본 설정으로 엽니다.");
}

}  // namespace
}  // namespace moonsheet
