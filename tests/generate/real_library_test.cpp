// SPDX-License-Identifier: MIT
// The generate command with the Selenday library of this build, over a range
// whose lunar dates the conversion's own tests establish: 2023-02-20 is 2.1
// and 2023-03-22 is leap 2.1, whose month ends with 2.29 on 2023-04-19;
// 2024-01-11 is 12.1 of a 30-day month, so 12.30 is 2024-02-09 and 1.1 is
// 2024-02-10; 2024-03-09 is 1.29 of a 29-day month.
#include <gtest/gtest.h>

#include "generate/generate_calendar.h"
#include "tests/support/test_support.h"

namespace moonsheet {
namespace {

using testing::CalendarFile;
using testing::ReadBytes;
using testing::RunCommand;
using testing::ScratchDirectory;

std::string EventText(const std::string& summary, const std::string& start,
                      const std::string& end) {
  return "BEGIN:VEVENT\r\nSUMMARY:" + summary + "\r\nDTSTART;VALUE=DATE:" + start +
         "\r\nDTEND;VALUE=DATE:" + end + "\r\nEND:VEVENT\r\n";
}

class RealLibrary : public ::testing::Test {
 protected:
  std::string Generate(int32_t start, int32_t end, unsigned threads) {
    GenerateOptions options;
    options.choices.calendar = CalendarKind::Model;  // the library's own answers
    options.libraryPath = DefaultLibraryPath();
    options.choices.outputDirectory = directory_.path();
    options.choices.threads = threads;
    const auto run = RunCommand(start, end, options);
    EXPECT_EQ(run.outcome, GenerateOutcome::Written);
    const std::string name =
        "음력calendar" + std::to_string(start) + "년01월~" + std::to_string(end) + "년12월.ics";
    return ReadBytes(CalendarFile(directory_.path(), name));
  }

  ScratchDirectory directory_;
};

TEST_F(RealLibrary, KnownLunarDatesBecomeEvents) {
  const std::string text = Generate(2023, 2024, 1);
  const std::string expected[] = {
      EventText("2.1", "20230220", "20230221"),  EventText("2.1", "20230322", "20230323"),
      EventText("2.29", "20230419", "20230420"), EventText("3.1", "20230420", "20230421"),
      EventText("12.1", "20240111", "20240112"), EventText("12.30", "20240209", "20240210"),
      EventText("1.1", "20240210", "20240211"),  EventText("1.29", "20240309", "20240310"),
  };
  std::size_t previous = 0;
  for (const std::string& event : expected) {
    const std::size_t at = text.find(event);
    ASSERT_NE(at, std::string::npos) << event;
    EXPECT_GT(at, previous) << "out of order: " << event;
    previous = at;
  }
  // 12.2 to 12.4 and 12.29 of the 30-day month yield nothing.
  for (const char* quiet : {"20240112", "20240113", "20240114", "20240208"}) {
    EXPECT_EQ(text.find(std::string("DTSTART;VALUE=DATE:") + quiet), std::string::npos) << quiet;
  }
}

TEST_F(RealLibrary, SameFileOnOneAndOnTwoThreads) {
  const std::string oneThread = Generate(2022, 2027, 1);
  EXPECT_EQ(Generate(2022, 2027, 2), oneThread);
  EXPECT_EQ(Generate(2022, 2027, 1), oneThread);
}

}  // namespace
}  // namespace moonsheet
