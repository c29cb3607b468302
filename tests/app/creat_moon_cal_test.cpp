// SPDX-License-Identifier: MIT
#include "creat_moon_cal.h"

#include <gtest/gtest.h>

#include <ctime>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "dialog_template.h"

namespace moonsheet {
namespace {

// The integer prompt and the introduction, as the program words them.
const std::string kPrompt = "정수를 입력하십시오.";
const std::string kIntro =
    "음력 달력 생성을 원하는 시작 해와 마지막 해를 입력하고 생성버튼을 누르세요.\n\n"
    "2298년까지 정확하게 변환 가능합니다.";

// 2011-07-01 12:00 UTC: a day in 2011 in every time zone.
constexpr std::time_t kMidYear2011 = 1309521600;

// A window that keeps the controls' texts and writes down, in order, every
// message box and every focus change.
class FakeWindow final : public DialogWindow {
 public:
  std::string ControlText(int32_t controlId) const override {
    const auto found = texts.find(controlId);
    return found == texts.end() ? std::string() : found->second;
  }
  void SetControlText(int32_t controlId, const std::string& text) override {
    texts[controlId] = text;
  }
  void ShowMessageBox(const std::string& text) override { events.push_back("box:" + text); }
  void FocusAndSelectAll(int32_t controlId) override {
    events.push_back("focus+select:" + std::to_string(controlId));
  }

  std::map<int32_t, std::string> texts;
  std::vector<std::string> events;
};

// Stands in for the generate command: writes down the years it was given and
// shows the texts it was told to, one after the other.
struct FakeCommand {
  std::vector<std::pair<int32_t, int32_t>> runs;
  std::vector<std::string> texts{"progress", "done"};

  GenerateCommand AsCommand() {
    return [this](int32_t startYear, int32_t endYear, const MessageSink& showMessage) {
      runs.emplace_back(startYear, endYear);
      for (const std::string& text : texts) {
        showMessage(text);
      }
    };
  }
};

class CreatMoonCalTest : public testing::Test {
 protected:
  FakeWindow window;
  FakeCommand command;
  creatMoonCal dialog{window, command.AsCommand(), kMidYear2011};

  void SetUp() override { dialog.OnInitDialog(); }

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
  EXPECT_EQ(window.texts[kIdStartYear], "2011");
  EXPECT_EQ(window.texts[kIdEndYear], "2012");
  EXPECT_EQ(window.texts[kIdMessage], kIntro);
  EXPECT_TRUE(window.events.empty());
  EXPECT_TRUE(command.runs.empty());
}

TEST(CreatMoonCalStartTest, UnreadableDateGivesMinusOneAndZero) {
  FakeWindow window;
  creatMoonCal dialog(
      window, [](int32_t, int32_t, const MessageSink&) {}, std::numeric_limits<std::time_t>::max());
  dialog.OnInitDialog();
  EXPECT_EQ(window.texts[kIdStartYear], "-1");
  EXPECT_EQ(window.texts[kIdEndYear], "0");
}

TEST_F(CreatMoonCalTest, GenerateRunsTheCommandWithTheFieldsAndShowsItsTexts) {
  window.texts[kIdStartYear] = "1999";
  window.texts[kIdEndYear] = "2001";
  dialog.OnGenerate();
  ASSERT_EQ(command.runs.size(), 1u);
  EXPECT_EQ(command.runs[0], std::make_pair(1999, 2001));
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
  EXPECT_EQ(command.runs[0], std::make_pair(2011, 2012));
  EXPECT_EQ(window.texts[kIdStartYear], "2011");
  EXPECT_EQ(window.texts[kIdEndYear], "2012");
  EXPECT_EQ(window.texts[kIdMessage], "done");
}

TEST_F(CreatMoonCalTest, LastYearWithoutIntegerKeepsTheFirstYearRead) {
  window.texts[kIdStartYear] = "2000";
  window.texts[kIdEndYear] = "next";
  dialog.OnGenerate();
  EXPECT_EQ(window.events, PromptFor(kIdEndYear, 2));
  ASSERT_EQ(command.runs.size(), 1u);
  EXPECT_EQ(command.runs[0], std::make_pair(2000, 2012));
  EXPECT_EQ(window.texts[kIdEndYear], "2012");
}

TEST_F(CreatMoonCalTest, FieldsAreShownInPlainDecimalAfterTheNextText) {
  window.texts[kIdStartYear] = "02011";
  window.texts[kIdEndYear] = "  2013";
  dialog.OnHelpButton();
  EXPECT_EQ(dialog.m_startYear, 2011);
  EXPECT_EQ(dialog.m_endYear, 2013);
  EXPECT_EQ(window.texts[kIdStartYear], "2011");
  EXPECT_EQ(window.texts[kIdEndYear], "2013");
  EXPECT_TRUE(window.events.empty());
}

TEST_F(CreatMoonCalTest, HelpWithAnEmptyFieldPromptsThenShowsHelpAndRestoresTheYear) {
  window.texts[kIdEndYear] = "";
  dialog.OnHelpButton();
  EXPECT_EQ(window.events, PromptFor(kIdEndYear, 1));
  EXPECT_EQ(window.texts[kIdEndYear], "2012");
  EXPECT_NE(window.texts[kIdMessage].find("생성된 ics 파일은"), std::string::npos);
  EXPECT_TRUE(command.runs.empty());
}

struct FieldCase {
  const char* name;
  std::string text;
  bool accepted;
  int32_t year;  // the member afterwards
};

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
  EXPECT_EQ(command.runs[0], std::make_pair(-5, -1));
}

TEST_F(CreatMoonCalTest, ExchangeInReadsTheMessageAreaEvenWhenAYearFails) {
  window.texts[kIdMessage] = "edited";
  window.texts[kIdStartYear] = "";
  EXPECT_FALSE(dialog.DoDataExchange(Exchange::In));
  EXPECT_EQ(dialog.m_message, "edited");
}

TEST_F(CreatMoonCalTest, EveryTextReplacesTheWholeMessage) {
  command.texts = {"first", "second"};
  std::vector<std::string> shown;
  creatMoonCal recording(
      window,
      [&](int32_t, int32_t, const MessageSink& showMessage) {
        for (const std::string& text : command.texts) {
          showMessage(text);
          shown.push_back(window.texts[kIdMessage]);
        }
      },
      kMidYear2011);
  recording.OnGenerate();
  EXPECT_EQ(shown, command.texts);
  EXPECT_EQ(recording.m_message, "second");
}

TEST(HelpTextTest, HasFiveParagraphsWithTheImportAdviceWordForWord) {
  FakeWindow window;
  creatMoonCal dialog(
      window, [](int32_t, int32_t, const MessageSink&) {}, kMidYear2011);
  dialog.OnHelpButton();
  const std::string help = window.texts[kIdMessage];
  std::vector<std::string> paragraphs;
  for (std::size_t start = 0;;) {
    const std::size_t end = help.find("\n\n", start);
    paragraphs.push_back(help.substr(start, end - start));
    if (end == std::string::npos) {
      break;
    }
    start = end + 2;
  }
  ASSERT_EQ(paragraphs.size(), 5u);
  EXPECT_EQ(paragraphs[2],
            "생성된 ics 파일은 구글 캘린더 설정-캘린더 가져오기에서 불러오시면 됩니다.");
  EXPECT_EQ(paragraphs[3],
            "ics파일을 처음 사용해 보시는 분은 ics파일을 구글 캘린더로 불러들이는 방법에 대하여 "
            "인터넷\n검색을 통해 숙지하시기 바랍니다.");
  // The signature is pushed to the right by leading spaces.
  EXPECT_EQ(paragraphs[4].find_first_not_of(' '), paragraphs[4].find("Moonsheet"));
  EXPECT_GT(paragraphs[4].find_first_not_of(' '), 40u);
}

}  // namespace
}  // namespace moonsheet
