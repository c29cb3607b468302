// SPDX-License-Identifier: MIT
#include "generate/message_texts.h"

#include <gtest/gtest.h>

namespace moonsheet {
namespace {

// Arguments are texts, so %d and %s take them alike, from left to right. A percent sign before any
// other character is copied and uses up no argument: "%x %d" with "9" gives "%x 9". "%%" is no
// escape either: in "%d%%d" the first % of the pair stays and the second starts a placeholder,
// giving "1%2". A placeholder left without an argument stays as written.
TEST(FormatText, ReplacesPlaceholdersInOrder) {
  struct Case {
    std::string_view pattern;
    std::initializer_list<std::string_view> arguments;
    std::string expected;
  };
  const Case cases[] = {
      {"%d to %d", {"-5", "12"}, "-5 to 12"},
      {"\"%s\" done", {"a b.ics"}, "\"a b.ics\" done"},
      {"100% sure %d", {"7"}, "100% sure 7"},
      {"%d%%d", {"1", "2"}, "1%2"},
      {"%d and %d", {"1"}, "1 and %d"},
      {"trailing %", {"1"}, "trailing %"},
      {"%x %d", {"9"}, "%x 9"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatText(c.pattern, c.arguments), c.expected) << c.pattern;
  }
}

TEST(FormatYearsText, TheTextsOfTheCommand) {
  EXPECT_EQ(FormatYearsText(kFirstAfterLastText, 3000, 2000),
            "시작 해가 마지막 해보다 클 수 없습니다.\n(시작 해: 3000년, 마지막 해: 2000년)");
  // One year outside the range is enough for this message, and both years are shown: -2086 is one
  // below the first allowed year, while 0 is allowed.
  EXPECT_EQ(FormatYearsText(kOutOfRangeText, -2086, 0),
            "-2085~2298년 사이의 연도만 입력 가능합니다.\n(시작 해: -2086년, 마지막 해: 0년)");
  EXPECT_EQ(FormatYearsText(kProgressText, 2011, 2012),
            "시작 해: 2011년,\n마지막 해: 2012년.\n\nics파일 생성중...");
  EXPECT_EQ(FormatYearsText(kFileNamePattern, 2011, 2012), "음력calendar2011년01월~2012년12월.ics");
  // Years go into the name unpadded and with their sign.
  EXPECT_EQ(FormatYearsText(kFileNamePattern, -5, 999), "음력calendar-5년01월~999년12월.ics");
  EXPECT_EQ(FormatText(kDoneText, {"x.ics"}), "\"x.ics\"파일 생성 완료.");
  EXPECT_EQ(FormatText(kWriteFailedText, {"x.ics"}),
            "\"x.ics\"파일을 저장할 수 없습니다. 폴더와 권한을 확인해 주세요.");
  EXPECT_EQ(std::string(kLibraryNotLoadedText),
            "Selenday.dll파일을 로드할 수 없습니다. 확인해 주세요.");
}

}  // namespace
}  // namespace moonsheet
