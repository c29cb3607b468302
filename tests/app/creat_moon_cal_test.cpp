// SPDX-License-Identifier: MIT
#include "app/creat_moon_cal.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/dialog_template.h"

namespace moonsheet {
namespace {

// The integer prompt and the introduction, as the program words them.
const std::string kPrompt = "정수를 입력하십시오.";
// The opening tests compare the message area with this whole text, blank line included, so a
// change of the wording has to be made here as well.
const std::string kIntro =
    "음력 달력 생성을 원하는 시작 해와 마지막 해를 입력하고 생성버튼을 누르세요.\n\n"
    "공식 음력(1900~2298년)이 기본입니다. 그 밖의 해는 아래에서 계산 모델을 고르십시오.";

// 2011-07-01 12:00 UTC: a day in 2011 in every time zone.
constexpr std::time_t kMidYear2011 = 1309521600;

// A window that keeps the controls' texts and the choices, and writes down,
// in order, every message box, every focus change and every row selected,
// and what the logic shows and keeps of the choices.
class FakeWindow final : public DialogWindow {
 public:
  // A control that was never written reads as empty, like an empty edit field. The lookup uses
  // find because operator[] would insert an entry and cannot be called on a const map.
  std::string ControlText(int32_t controlId) const override {
    const auto found = texts.find(controlId);
    return found == texts.end() ? std::string() : found->second;
  }
  void SetControlText(int32_t controlId, const std::string& text) override {
    texts[controlId] = text;
  }
  // Boxes, focus changes and row selections go into one list, so a comparison with an expected
  // list also checks their order among each other.
  void ShowMessageBox(const std::string& text) override { events.push_back("box:" + text); }
  void FocusAndSelectAll(int32_t controlId) override {
    events.push_back("focus+select:" + std::to_string(controlId));
  }
  DialogChoices ReadChoices() const override { return choices; }
  // What the logic shows becomes what ReadChoices returns next. A test can therefore change single
  // fields of the choices after OnInitDialog and leave the rest as shown.
  void ShowChoices(const DialogChoices& shown) override { choices = shown; }
  void ShowTargetFile(const std::string& text) override { target = text; }
  void SelectFamilyRow(std::size_t row) override { events.push_back("row:" + std::to_string(row)); }
  // Each call appends, so a test can tell choices kept once from choices kept twice or not at all.
  void KeepChoices(const DialogChoices& kept) override { keptChoices.push_back(kept); }

  // Tests write here directly to play the user typing. Such a write makes no call into the dialog,
  // which sees the text only when it next reads the control.
  std::map<int32_t, std::string> texts;
  std::vector<std::string> events;
  DialogChoices choices;
  std::string target;
  std::vector<DialogChoices> keptChoices;
};

// A command that does nothing.
void NoCommand(int32_t, int32_t, const GenerateOptions&, const MessageSink&) {}

// Stands in for the generate command: writes down the years it was given and
// shows the texts it was told to, one after the other.
struct FakeCommand {
  std::vector<std::pair<int32_t, int32_t>> runs;
  // Two texts by default, so one generate updates the message area twice after the command has
  // started. The prompt counts in the tests below depend on this number.
  std::vector<std::string> texts{"progress", "done"};

  ChoicesCommand AsCommand() {
    // The returned function holds a pointer to this object, so the FakeCommand must stay in place
    // and outlive the dialog that was given the function.
    return [this](int32_t startYear, int32_t endYear, const GenerateOptions&,
                  const MessageSink& showMessage) {
      // The years are recorded before the first text is shown, so they are those the command
      // started with, whatever a later exchange does to the fields.
      runs.emplace_back(startYear, endYear);
      for (const std::string& text : texts) {
        showMessage(text);
      }
    };
  }
};

// The order of the members matters: the dialog is built from the window and the command, so both
// must be declared before it. They are then also destroyed after it.
class CreatMoonCalTest : public testing::Test {
 protected:
  FakeWindow window;
  FakeCommand command;
  creatMoonCal dialog{window, command.AsCommand(), ChoicesSetup{}, kMidYear2011};

  // Runs before each test body, so every test of this fixture begins with 2011 and 2012 in the
  // year fields and in the dialog's members.
  void SetUp() override { dialog.OnInitDialog(); }

  // Builds the events of a number of failed exchanges in a row. With times 2 the list is box,
  // focus, box, focus, all for the same control.
  std::vector<std::string> PromptFor(int32_t controlId, int times) const {
    std::vector<std::string> expected;
    for (int i = 0; i < times; ++i) {
      expected.push_back("box:" + kPrompt);
      expected.push_back("focus+select:" + std::to_string(controlId));
    }
    return expected;
  }
};

TEST_F(CreatMoonCalTest, StartsOnTheLocalYearWithTheIntroduction) {
  // The first year comes from the clock value given to the constructor, and the last year is the
  // one after it.
  EXPECT_EQ(window.texts[kIdStartYear], "2011");
  EXPECT_EQ(window.texts[kIdEndYear], "2012");
  EXPECT_EQ(window.texts[kIdMessage], kIntro);
  EXPECT_TRUE(window.events.empty());
  EXPECT_TRUE(command.runs.empty());
}

TEST(CreatMoonCalStartTest, UnreadableDateGivesMinusOneAndZero) {
  FakeWindow window;
  // With a 64-bit time_t, the largest value lies so far ahead that its year does not fit the int
  // in std::tm, so no local date can be made from it.
  creatMoonCal dialog(window, NoCommand, ChoicesSetup{}, std::numeric_limits<std::time_t>::max());
  dialog.OnInitDialog();
  EXPECT_EQ(window.texts[kIdStartYear], "-1");
  // The last year is still the first year plus one: -1 + 1 = 0.
  EXPECT_EQ(window.texts[kIdEndYear], "0");
}

TEST_F(CreatMoonCalTest, GenerateRunsTheCommandWithTheFieldsAndShowsItsTexts) {
  window.texts[kIdStartYear] = "1999";
  window.texts[kIdEndYear] = "2001";
  dialog.OnGenerate();
  ASSERT_EQ(command.runs.size(), 1u);
  EXPECT_EQ(command.runs[0], std::make_pair(1999, 2001));
  // Only the last of the two texts is left, because "done" took the place of "progress".
  EXPECT_EQ(window.texts[kIdMessage], "done");
  EXPECT_TRUE(window.events.empty());
}

TEST_F(CreatMoonCalTest, EmptyFirstYearPromptsTwiceAndRunsWithThePreviousYears) {
  window.texts[kIdStartYear] = "";
  // Not read: the exchange stops at the first year.
  window.texts[kIdEndYear] = "2015";
  dialog.OnGenerate();
  // Once for the command's exchange, once for the progress text; the done
  // text finds the year written back.
  EXPECT_EQ(window.events, PromptFor(kIdStartYear, 2));
  ASSERT_EQ(command.runs.size(), 1u);
  // A failed exchange does not cancel the command. It runs with the members as they were, here the
  // 2011 and 2012 set by OnInitDialog.
  EXPECT_EQ(command.runs[0], std::make_pair(2011, 2012));
  EXPECT_EQ(window.texts[kIdStartYear], "2011");
  // The typed 2015 is lost: it was never read into the member, and showing the next text writes
  // the member's 2012 over it.
  EXPECT_EQ(window.texts[kIdEndYear], "2012");
  EXPECT_EQ(window.texts[kIdMessage], "done");
}

TEST_F(CreatMoonCalTest, LastYearWithoutIntegerKeepsTheFirstYearRead) {
  window.texts[kIdStartYear] = "2000";
  window.texts[kIdEndYear] = "next";
  dialog.OnGenerate();
  EXPECT_EQ(window.events, PromptFor(kIdEndYear, 2));
  ASSERT_EQ(command.runs.size(), 1u);
  // The members are set one at a time and not rolled back. The 2000 was already stored when "next"
  // failed, so the new first year goes with the old last year.
  EXPECT_EQ(command.runs[0], std::make_pair(2000, 2012));
  EXPECT_EQ(window.texts[kIdEndYear], "2012");
}

TEST_F(CreatMoonCalTest, FieldsAreShownInPlainDecimalAfterTheNextText) {
  window.texts[kIdStartYear] = "02011";
  window.texts[kIdEndYear] = "  2013";
  // Any text shown goes through the exchange, first in and then out, so the help button is enough
  // to read both fields and write them back.
  dialog.OnHelpButton();
  // The leading zero does not make the number octal; read that way, 02011 would be 1033.
  EXPECT_EQ(dialog.m_startYear, 2011);
  EXPECT_EQ(dialog.m_endYear, 2013);
  EXPECT_EQ(window.texts[kIdStartYear], "2011");
  EXPECT_EQ(window.texts[kIdEndYear], "2013");
  EXPECT_TRUE(window.events.empty());
}

TEST_F(CreatMoonCalTest, HelpWithAnEmptyFieldPromptsThenShowsHelpAndRestoresTheYear) {
  window.texts[kIdEndYear] = "";
  dialog.OnHelpButton();
  // One prompt and not two, since help shows a single text and runs no command with an exchange of
  // its own.
  EXPECT_EQ(window.events, PromptFor(kIdEndYear, 1));
  EXPECT_EQ(window.texts[kIdEndYear], "2012");
  EXPECT_NE(window.texts[kIdMessage].find("구글 캘린더로 가져오기:"), std::string::npos);
  EXPECT_TRUE(command.runs.empty());
}

struct FieldCase {
  // Becomes the last part of the test's name, so it must be unique in the list and made of letters
  // and digits only.
  const char* name;
  std::string text;
  bool accepted;
  int32_t year;  // the member afterwards
};

// The inherited SetUp puts 2011 and 2012 into the members. Those are the values that the refused
// cases must leave in place.
class FirstYearFieldTest : public CreatMoonCalTest,
                           public testing::WithParamInterface<FieldCase> {};

TEST_P(FirstYearFieldTest, ExchangeInTakesAnIntegerOrPromptsAndKeepsTheYear) {
  window.texts[kIdStartYear] = GetParam().text;
  window.texts[kIdEndYear] = "2020";
  const bool accepted = dialog.DoDataExchange(Exchange::In);
  EXPECT_EQ(accepted, GetParam().accepted);
  EXPECT_EQ(dialog.m_startYear, GetParam().year);
  // The last year is read only when the first one was.
  EXPECT_EQ(dialog.m_endYear, GetParam().accepted ? 2020 : 2012);
  EXPECT_EQ(window.events,
            GetParam().accepted ? std::vector<std::string>{} : PromptFor(kIdStartYear, 1));
}

// A number is read up to the first character that does not belong to it, so "1985년" gives 1985. A
// number outside int32_t is refused like a missing one, neither wrapped nor cut to the limit:
// 3000000000 is above 2147483647, and -2147483649 is one below the smallest value.
INSTANTIATE_TEST_SUITE_P(Cases, FirstYearFieldTest,
                         testing::Values(FieldCase{"LeadingSpaces", "   1984", true, 1984},
                                         FieldCase{"TrailingGarbage", "1985년", true, 1985},
                                         FieldCase{"Negative", "-5", true, -5},
                                         FieldCase{"Empty", "", false, 2011},
                                         FieldCase{"Letters", "year", false, 2011},
                                         FieldCase{"TenDigits", "3000000000", false, 2011},
                                         FieldCase{"JustPastInt32", "-2147483649", false, 2011}),
                         [](const testing::TestParamInfo<FieldCase>& param) {
                           return std::string(param.param.name);
                         });

TEST_F(CreatMoonCalTest, NegativeYearReachesTheCommand) {
  window.texts[kIdStartYear] = "-5";
  window.texts[kIdEndYear] = "-1";
  dialog.OnGenerate();
  ASSERT_EQ(command.runs.size(), 1u);
  // The dialog hands negative years on unchanged; it does not refuse them itself.
  EXPECT_EQ(command.runs[0], std::make_pair(-5, -1));
}

TEST_F(CreatMoonCalTest, ExchangeInReadsTheMessageAreaEvenWhenAYearFails) {
  window.texts[kIdMessage] = "edited";
  window.texts[kIdStartYear] = "";
  EXPECT_FALSE(dialog.DoDataExchange(Exchange::In));
  // The message is taken over although the exchange as a whole reports failure, so a false result
  // does not mean that all members are unchanged.
  EXPECT_EQ(dialog.m_message, "edited");
}

TEST_F(CreatMoonCalTest, EveryTextReplacesTheWholeMessage) {
  command.texts = {"first", "second"};
  std::vector<std::string> shown;
  // A second dialog on the fixture's window. Its OnInitDialog is not called, but the year fields
  // already hold the 2011 and 2012 written by the first dialog, so its exchanges find valid years.
  creatMoonCal recording(
      window,
      [&](int32_t, int32_t, const GenerateOptions&, const MessageSink& showMessage) {
        for (const std::string& text : command.texts) {
          showMessage(text);
          // Copied right after each text, so the test sees what was on show while the command was
          // still running. Appending instead of replacing would make the second copy differ from
          // "second".
          shown.push_back(window.texts[kIdMessage]);
        }
      },
      ChoicesSetup{}, kMidYear2011);
  recording.OnGenerate();
  EXPECT_EQ(shown, command.texts);
  EXPECT_EQ(recording.m_message, "second");
}

TEST(HelpTextTest, ThanksThenTheCalendarsThenTheImportStepsOnePerLineThenTheSignature) {
  FakeWindow window;
  creatMoonCal dialog(window, NoCommand, ChoicesSetup{}, kMidYear2011);
  // Without OnInitDialog the year fields are empty here. That does not keep the help from being
  // shown, and this test looks at the message text alone.
  dialog.OnHelpButton();
  const std::string help = window.texts[kIdMessage];
  std::vector<std::string> lines;
  // Cuts the text at each line feed. For the last line find gives npos, and substr with that large
  // count takes the rest. The loop must end before end + 1, which would wrap to 0 and start over.
  for (std::size_t start = 0;;) {
    const std::size_t end = help.find('\n', start);
    lines.push_back(help.substr(start, end - start));
    if (end == std::string::npos) {
      break;
    }
    start = end + 1;
  }
  // The message area shows about eleven lines.
  ASSERT_EQ(lines.size(), 10u) << help;
  EXPECT_EQ(lines[0], "음력 변환의 바탕인 천문 모델을 만들어 주신 분께 깊이 감사드립니다.");
  EXPECT_EQ(lines[1], "변환 라이브러리 파일(Selenday)은 이 프로그램과 함께 배포됩니다.");
  EXPECT_EQ(lines[2], "");
  // Two sentences, one on each calendar with the years it serves.
  EXPECT_TRUE(lines[3].starts_with("공식 음력(1900~2298년)")) << lines[3];
  EXPECT_TRUE(lines[4].starts_with("계산 모델(-2085~2298년)")) << lines[4];
  // A heading, then each step on a line of its own, numbered from 1.
  EXPECT_EQ(lines[5], "구글 캘린더로 가져오기:");
  for (std::size_t step = 1; step <= 2; ++step) {
    EXPECT_TRUE(lines[5 + step].starts_with(std::to_string(step) + ". ")) << lines[5 + step];
  }
  // A new calendar first, then the file imported into it.
  EXPECT_NE(lines[6].find("새 캘린더"), std::string::npos);
  EXPECT_NE(lines[7].find("ics 파일"), std::string::npos);
  EXPECT_NE(lines[7].find("새로 만든 캘린더"), std::string::npos);
  EXPECT_TRUE(lines[8].starts_with("애플·삼성 캘린더, 아웃룩:")) << lines[8];
  // The signature is pushed to the right by leading spaces.
  EXPECT_EQ(lines[9].find_first_not_of(' '), lines[9].find("Moonsheet 만든 사람들"));
  EXPECT_GT(lines[9].find_first_not_of(' '), 40u);
}

// Holds its own copy of the options, so a test can inspect them after the command has returned.
struct ChoicesRun {
  int32_t startYear;
  int32_t endYear;
  GenerateOptions options;
};

const FamilyRow kMother{"어머니", 3, 15, false, false, ""};
// Only the month is out of range. Tests put this row second, after a good one, to see that the
// right row is reported.
const FamilyRow kBadMonth{"아버지", 13, 1, false, false, ""};

// The constructor fills in the setup but builds no dialog, so a test can still change the setup
// before it calls MakeDialog.
class CreatMoonCalChoicesTest : public testing::Test {
 protected:
  CreatMoonCalChoicesTest() {
    setup.kept.holidays = true;
    setup.kept.family = {kMother};
    setup.defaultFolder = folder.string();
  }

  // A dialog on the kept choices whose command writes down what it was given.
  creatMoonCal MakeDialog() {
    // The dialog is built directly in the caller's variable, without a copy or move. Its command
    // writes to this fixture's runs, so the dialog must not outlive the fixture.
    return creatMoonCal(
        window,
        [this](int32_t startYear, int32_t endYear, const GenerateOptions& options,
               const MessageSink& showMessage) {
          runs.push_back({startYear, endYear, options});
          showMessage("done");
        },
        setup, kMidYear2011);
  }

  std::filesystem::path folder = std::filesystem::temp_directory_path() / "달력";
  ChoicesSetup setup;
  FakeWindow window;
  std::vector<ChoicesRun> runs;
};

TEST_F(CreatMoonCalChoicesTest, OpensWithTheKeptChoicesAndTheFileTheyMake) {
  creatMoonCal dialog = MakeDialog();
  dialog.OnInitDialog();
  EXPECT_EQ(window.texts[kIdMessage], kIntro);
  // The choices are expected exactly as kept, except for the folder: none was kept, so the default
  // folder is filled in.
  DialogChoices shown = setup.kept;
  shown.folder = folder.string();
  EXPECT_EQ(window.choices, shown);
  // The years come from the two fields, and the endings from the choices that are on: the family
  // row gives _가족 and the holidays give _명절.
  EXPECT_EQ(window.target, (folder / "음력calendar2011년01월~2012년12월_가족_명절.ics").string());
}

TEST_F(CreatMoonCalChoicesTest, TheFileNameFollowsTheTypingAndTheChoices) {
  creatMoonCal dialog = MakeDialog();
  dialog.OnInitDialog();
  window.texts[kIdStartYear] = "2020";
  window.texts[kIdEndYear] = "20x";  // read as far as it is a number, without the prompt
  window.choices.family.clear();
  window.choices.terms = true;
  dialog.OnChoicesChanged();
  // The name is built from 2020 and the 20 of "20x". With the family list empty _가족 is gone, and
  // the terms add _절기.
  EXPECT_EQ(window.target, (folder / "음력calendar2020년01월~20년12월_명절_절기.ics").string());
  EXPECT_TRUE(window.events.empty());
  // Day 31 is past the allowed 1 to 30, so the target line shows the reason in place of a file
  // name.
  window.choices.dayMarkers = "1,31";
  dialog.OnChoicesChanged();
  EXPECT_EQ(window.target,
            "--days에는 음력 날 1~30과 말일(last)을 쉼표로 나누어(예: 1,15,말일), 또는 "
            "없음(none)을 씁니다: "
            "1,31");
}

TEST_F(CreatMoonCalChoicesTest, GenerateRunsWithTheOptionsOfTheChoicesAndKeepsThem) {
  setup.kept.folder.clear();  // files go to the default folder
  creatMoonCal dialog = MakeDialog();
  dialog.OnInitDialog();
  // An empty folder has two fates: the options get the default folder, while the kept choices stay
  // empty and so go on following the default.
  window.choices.folder.clear();
  window.choices.reminders = "7";
  dialog.OnGenerate();
  ASSERT_EQ(runs.size(), 1u);
  const GenerateOptions& options = runs[0].options;
  EXPECT_EQ(runs[0].startYear, 2011);
  EXPECT_EQ(runs[0].endYear, 2012);
  EXPECT_EQ(options.choices.calendar, CalendarKind::Official);
  EXPECT_TRUE(options.fullPathInMessages);
  EXPECT_TRUE(options.choices.family.holidays);
  EXPECT_TRUE(options.choices.family.anniversariesGiven);
  ASSERT_EQ(options.choices.family.anniversaries.size(), 1u);
  EXPECT_EQ(options.choices.family.anniversaries[0].name, "어머니");
  // The text "7" of the reminders field has been parsed into a list of numbers by the time the
  // command gets it.
  EXPECT_EQ(options.choices.family.reminders, std::vector<int32_t>{7});
  EXPECT_EQ(options.choices.outputDirectory, folder);
  // Both dialogs, as the command line, convert days on every core.
  EXPECT_EQ(options.choices.threads, 0u);
  EXPECT_EQ(window.texts[kIdMessage], "done");
  ASSERT_EQ(window.keptChoices.size(), 1u);
  EXPECT_EQ(window.keptChoices[0], window.choices);  // the empty folder is kept empty
}

TEST_F(CreatMoonCalChoicesTest, ABadRowIsNamedAndSelectedAndNothingRuns) {
  creatMoonCal dialog = MakeDialog();
  dialog.OnInitDialog();
  window.choices.family = {kMother, kBadMonth};
  dialog.OnGenerate();
  EXPECT_TRUE(runs.empty());
  // The choices are checked before they are kept, so a bad row does not reach the kept settings.
  EXPECT_TRUE(window.keptChoices.empty());
  // The message counts rows and columns from 1, so the second row is 2:1, while the window is told
  // to select row 1, counted from 0.
  EXPECT_EQ(window.texts[kIdMessage], "가족 목록:2:1: 월은 1부터 12까지입니다: 13.1 아버지");
  EXPECT_EQ(window.events, std::vector<std::string>{"row:1"});
}

TEST_F(CreatMoonCalChoicesTest, ResetShowsAndKeepsTheDefaultsInTheDefaultFolder) {
  // Calendar and folder are set to something other than the defaults, so that the reset has a
  // visible effect on both.
  setup.kept.calendar = CalendarKind::Model;
  setup.kept.folder = "/elsewhere";
  creatMoonCal dialog = MakeDialog();
  dialog.OnInitDialog();
  dialog.OnResetChoices();
  DialogChoices defaults;
  defaults.folder = folder.string();
  EXPECT_EQ(window.choices, defaults);
  // A reset keeps the defaults at once, without waiting for the next generate.
  EXPECT_EQ(window.keptChoices, std::vector<DialogChoices>{defaults});
  EXPECT_EQ(defaults.calendar, CalendarKind::Official);
  // No choice adds an ending to the name now, but the years remain, as they belong to the fields
  // and not to the choices.
  EXPECT_EQ(window.target, (folder / "음력calendar2011년01월~2012년12월.ics").string());
}

class FamilyFileTest : public CreatMoonCalChoicesTest {
 protected:
  void SetUp() override {
    // The test's name is part of the path, so two tests of this fixture do not share a directory.
    directory =
        std::filesystem::temp_directory_path() /
        ("moonsheet-family-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Removes what an interrupted earlier run may have left, since some tests check that the
    // directory is empty at the end.
    std::filesystem::remove_all(directory);
    std::filesystem::create_directories(directory);
  }
  void TearDown() override { std::filesystem::remove_all(directory); }

  // Reads in binary mode, so line ends are compared as they are stored on every platform. A file
  // that cannot be opened gives an empty string.
  static std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  std::filesystem::path directory;
};

TEST_F(FamilyFileTest, SavedListLoadsBackAndIsTheCommandLinesFile) {
  creatMoonCal dialog = MakeDialog();
  dialog.OnInitDialog();
  const std::vector<FamilyRow> rows = {kMother, {"할아버지", 11, 30, false, true, "7,1"}};
  window.choices.family = rows;
  const std::filesystem::path file = directory / "가족.txt";
  ASSERT_TRUE(dialog.SaveFamilyFile(file));
  // One line per row: month.day, then the marks, then the name. The second row's true flag becomes
  // /전날 and its reminders become /알림:7,1, while the first row has neither and gets no marks.
  EXPECT_EQ(Read(file), "3.15 어머니\n11.30/전날/알림:7,1 할아버지\n");
  EXPECT_EQ(window.texts[kIdMessage],
            "\"" + file.string() + "\"파일에 가족 기념일을 저장했습니다.");

  // The list is emptied so that only the load can bring the rows back, and the terms are switched
  // on to show that loading replaces nothing but the list.
  window.choices.family.clear();
  window.choices.terms = true;
  ASSERT_TRUE(dialog.LoadFamilyFile(file));
  EXPECT_EQ(window.choices.family, rows);
  EXPECT_TRUE(window.choices.terms);  // the other choices stay
  EXPECT_EQ(window.texts[kIdMessage],
            "\"" + file.string() + "\"파일에서 가족 기념일 2개를 불러왔습니다.");
}

TEST_F(FamilyFileTest, ABadRowWritesNoFile) {
  creatMoonCal dialog = MakeDialog();
  dialog.OnInitDialog();
  window.choices.family = {kMother, kBadMonth};
  const std::filesystem::path file = directory / "가족.txt";
  EXPECT_FALSE(dialog.SaveFamilyFile(file));
  EXPECT_EQ(window.texts[kIdMessage], "가족 목록:2:1: 월은 1부터 12까지입니다: 13.1 아버지");
  EXPECT_EQ(window.events, std::vector<std::string>{"row:1"});
  // The rows are checked before anything is written, so the good first row does not end up in a
  // partial file.
  EXPECT_TRUE(std::filesystem::is_empty(directory));
}

TEST_F(FamilyFileTest, AFileThatCannotBeSavedIsNamedInFull) {
  creatMoonCal dialog = MakeDialog();
  dialog.OnInitDialog();
  // The folder "missing" does not exist, and saving must fail rather than create it; the last
  // check of the test confirms that nothing was made.
  const std::filesystem::path file = directory / "missing" / "가족.txt";
  EXPECT_FALSE(dialog.SaveFamilyFile(file));
  EXPECT_EQ(window.texts[kIdMessage],
            "\"" + file.string() + "\"파일을 저장할 수 없습니다. 폴더와 권한을 확인해 주세요.");
  EXPECT_TRUE(std::filesystem::is_empty(directory));
}

TEST_F(FamilyFileTest, AMalformedFileIsRefusedWithTheCommandLinesMessage) {
  creatMoonCal dialog = MakeDialog();
  dialog.OnInitDialog();
  const std::filesystem::path file = directory / "bad.txt";
  // The second line is wrong because a lunar month has at most 30 days. The first line is valid,
  // so a load that kept good lines would be noticed.
  std::ofstream(file, std::ios::binary) << "3.15 어머니\n2.31 아버지\n";
  std::vector<Anniversary> unused;
  // The expected message is taken from ReadEventsFile itself, so the test holds the dialog to the
  // same wording without repeating it.
  const std::optional<AnniversaryProblem> expected = ReadEventsFile(file, unused);
  ASSERT_TRUE(expected.has_value());
  EXPECT_FALSE(dialog.LoadFamilyFile(file));
  EXPECT_EQ(window.texts[kIdMessage], expected->message);
  EXPECT_NE(expected->message.find(":2:1:"), std::string::npos);
  EXPECT_EQ(window.choices.family, setup.kept.family);  // the list stays as it was
  EXPECT_FALSE(dialog.LoadFamilyFile(directory / "none.txt"));
  EXPECT_EQ(window.choices.family, setup.kept.family);
}

TEST_F(FamilyFileTest, AFilePastTheRowLimitIsRefusedWhole) {
  creatMoonCal dialog = MakeDialog();
  dialog.OnInitDialog();
  // The order matters: the first pass loads a full list of 1000 rows, and the two refused files
  // after it are checked against that list.
  for (const std::size_t rows : {kMaxFamilyRows, kMaxFamilyRows + 1, std::size_t{1500}}) {
    const std::filesystem::path file = directory / ("rows" + std::to_string(rows) + ".txt");
    {
      // The inner block closes the stream, so that all rows are on disk before the dialog opens
      // the file.
      std::ofstream out(file, std::ios::binary);
      for (std::size_t i = 0; i < rows; ++i) {
        out << "1.1 행사" << i << "\n";
      }
    }
    const bool loaded = dialog.LoadFamilyFile(file);
    if (rows <= kMaxFamilyRows) {
      EXPECT_TRUE(loaded);
      EXPECT_EQ(window.choices.family.size(), rows);
      continue;
    }
    EXPECT_FALSE(loaded) << rows;
    EXPECT_EQ(window.texts[kIdMessage],
              file.string() + ":1001:1: 가족 행사는 1000개까지 쓸 수 있습니다");
    EXPECT_EQ(window.choices.family.size(), kMaxFamilyRows);  // the list stays as it was
  }
}

TEST_F(CreatMoonCalChoicesTest, NoRowIsAddedPastTheLimit) {
  creatMoonCal dialog = MakeDialog();
  dialog.OnInitDialog();
  // The argument is the number of rows already in the list: with 999 one more fits, with 1000 none
  // does, and the refusal also shows the message.
  EXPECT_TRUE(dialog.CanAddRow(kMaxFamilyRows - 1));
  EXPECT_FALSE(dialog.CanAddRow(kMaxFamilyRows));
  EXPECT_EQ(window.texts[kIdMessage], "가족 행사는 1000개까지 쓸 수 있습니다");
}

TEST_F(CreatMoonCalChoicesTest, KeptSettingsLeftAsTheyAreUntilTheListIsReplaced) {
  // The setup carries empty choices, a message that takes the place of the introduction, and a
  // flag that stops the dialog from keeping choices.
  setup = SetupOfKeptChoices({DialogChoices{}, "past the limit", true}, folder.string());
  creatMoonCal dialog = MakeDialog();
  dialog.OnInitDialog();
  EXPECT_EQ(window.texts[kIdMessage], "past the limit");
  EXPECT_FALSE(dialog.KeepsChoices());
  dialog.OnGenerate();
  // Generating still works in this state; only the keeping is held back.
  ASSERT_EQ(runs.size(), 1U);
  EXPECT_TRUE(window.keptChoices.empty());  // the kept list is not overwritten
  dialog.OnResetChoices();
  EXPECT_TRUE(dialog.KeepsChoices());
  // The single entry comes from the reset itself. It replaces the list on purpose, so from here on
  // choices are kept again.
  EXPECT_EQ(window.keptChoices.size(), 1U);
}

}  // namespace
}  // namespace moonsheet
