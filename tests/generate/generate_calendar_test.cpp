// SPDX-License-Identifier: MIT
// The generate command against stand-in libraries whose lunar dates are
// chosen by hand (fixtures/fixture_library.cpp).
#include "generate/generate_calendar.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <optional>
#include <regex>
#include <sstream>
#include <string_view>
#include <utility>

#include "calendar_tables/calendar_limits.h"
#include "generate/file_choices.h"
#include "generate/year_range.h"
#include "tests/support/test_support.h"
#include "text/path_text.h"

namespace moonsheet {
namespace {

using testing::CalendarFile;
using testing::ExpectedEvent;
using testing::PlainCalendar;
using testing::ReadBytes;
using testing::RunCommand;
using testing::ScratchDirectory;
using testing::WriteBytes;

// The first message of a run over 2024 alone, and the name of the file that run writes. Tests
// compare a run's messages as a whole list, so a run that fails after its start shows this text
// and then its own error.
const std::string kProgress2024 = "시작 해: 2024년,\n마지막 해: 2024년.\n\nics파일 생성중...";
const std::string kName2024 = "음력calendar2024년01월~2024년12월.ics";

// The fixture stands in for the model's library: these runs are the model's.
GenerateOptions FixtureOptions(const ScratchDirectory& directory, unsigned threads = 1) {
  // What is not set here keeps its default. The Korean messages and plain files expected below
  // rely on that, so a test that wants a strict file, several files or full paths changes the
  // returned options itself.
  GenerateOptions options;
  options.choices.calendar = CalendarKind::Model;
  options.libraryPath = FIXTURE_LIBRARY;
  options.choices.outputDirectory = directory.path();
  options.choices.threads = threads;
  return options;
}

// The events the fixture's chosen dates of 2024 give, in date order.
const std::vector<ExpectedEvent> kEvents2024 = {
    {"11.1", "20240101", "20240102"},  {"11.5", "20240105", "20240106"},
    {"1.29", "20240210", "20240211"},  {"1.30", "20240212", "20240213"},
    {"1.30", "20240213", "20240214"},  {"2.10", "20240229", "20240301"},
    {"4.15", "20240401", "20240402"},  {"4.15", "20240402", "20240403"},
    {"5.25", "20240531", "20240601"},  {"6.20", "20240701", "20240702"},
    {"6.29", "20240702", "20240703"},  {"12.25", "20241230", "20241231"},
    {"12.20", "20241231", "20250101"},
};

// The time as a UTC stamp, formatted by the C library.
std::string UtcStamp(std::chrono::system_clock::time_point time) {
  // A time_t counts whole seconds, so a stamp taken just before or after a run can equal the run's
  // own stamp. Comparisons with it must allow equality.
  const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[32];
  // The form has a fixed width with the largest unit first, such as 20240229T235959Z, so comparing
  // two stamps as strings compares their times. Its 16 characters and the closing null fit in the
  // 32 of the buffer.
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return text;
}

// Joins the parts in the order given and sorts nothing. Callers pass them in date order, because
// the result is compared with the bytes of a file whose events run by date.
std::vector<ExpectedEvent> Concatenate(std::initializer_list<std::vector<ExpectedEvent>> parts) {
  std::vector<ExpectedEvent> all;
  for (const auto& part : parts) {
    all.insert(all.end(), part.begin(), part.end());
  }
  return all;
}

TEST(GenerateCalendar, RejectsRangesInTheOrderOfTheChecks) {
  struct Case {
    int32_t start;
    int32_t end;
    GenerateOutcome outcome;
    std::string text;
  };
  // The range 3000 to 2000 is reversed and also starts past 2298, yet the answer is
  // FirstAfterLast, which shows that the order is checked first. The cases after the two reversed
  // ones step one year over an end: 2299 above 2298, and -2086 below -2085.
  const Case cases[] = {
      {3000, 2000, GenerateOutcome::FirstAfterLast,
       "시작 해가 마지막 해보다 클 수 없습니다.\n(시작 해: 3000년, 마지막 해: 2000년)"},
      {2024, 2023, GenerateOutcome::FirstAfterLast,
       "시작 해가 마지막 해보다 클 수 없습니다.\n(시작 해: 2024년, 마지막 해: 2023년)"},
      {2299, 2299, GenerateOutcome::OutOfRange,
       "-2085~2298년 사이의 연도만 입력 가능합니다.\n(시작 해: 2299년, 마지막 해: 2299년)"},
      {2000, 2299, GenerateOutcome::OutOfRange,
       "-2085~2298년 사이의 연도만 입력 가능합니다.\n(시작 해: 2000년, 마지막 해: 2299년)"},
      {-2086, 0, GenerateOutcome::OutOfRange,
       "-2085~2298년 사이의 연도만 입력 가능합니다.\n(시작 해: -2086년, 마지막 해: 0년)"},
      {-2086, -2086, GenerateOutcome::OutOfRange,
       "-2085~2298년 사이의 연도만 입력 가능합니다.\n(시작 해: -2086년, 마지막 해: -2086년)"},
  };
  for (const Case& c : cases) {
    ScratchDirectory directory;
    // A library path that cannot load: a rejected range never gets that far.
    GenerateOptions options;
    options.choices.calendar = CalendarKind::Model;  // the model's range
    options.libraryPath = "/nonexistent/libselenday.so.1";
    options.choices.outputDirectory = directory.path();
    const auto run = RunCommand(c.start, c.end, options);
    EXPECT_EQ(run.outcome, c.outcome) << c.start << ".." << c.end;
    // The refusal is the sole message: the progress text has not been shown yet, and the folder
    // below stays empty. A failure to load the library, by contrast, comes after the progress
    // text.
    EXPECT_EQ(run.messages, std::vector<std::string>{c.text});
    EXPECT_TRUE(directory.Entries().empty());
  }
}

TEST(CheckYearRange, RefusesJustOutsideEachCalendarsYearsAndServesTheirEnds) {
  // The ends come from the table of limits, so this test follows the table when a calendar's years
  // change. The texts with the years written out are checked in the other tests.
  for (const calendar_tables::CalendarLimits& limits : calendar_tables::kCalendarLimits) {
    const CalendarKind calendar = limits.calendar;
    const int32_t first = limits.firstYear;
    const int32_t last = limits.lastYear;
    // An empty result means that the range is served. The whole span and a range of one year at
    // either end must pass, so both limits are inclusive.
    EXPECT_FALSE(CheckYearRange(calendar, first, last, Language::Korean));
    EXPECT_FALSE(CheckYearRange(calendar, first, first, Language::Korean));
    EXPECT_FALSE(CheckYearRange(calendar, last, last, Language::Korean));
    const GenerateOutcome outside = calendar == CalendarKind::Official
                                        ? GenerateOutcome::OutsideCalendar
                                        : GenerateOutcome::OutOfRange;
    // One range starts a year too early, one ends a year too late and one lies wholly past the
    // end. With limits of -2085 and 2298 they are -2086 to 2298, -2085 to 2299 and 2299 to 2299.
    // None is reversed, so the order check cannot answer in place of the range check.
    for (const auto& [from, to] :
         {std::pair{first - 1, last}, std::pair{first, last + 1}, std::pair{last + 1, last + 1}}) {
      const std::optional<YearRangeProblem> problem =
          CheckYearRange(calendar, from, to, Language::Korean);
      ASSERT_TRUE(problem) << from << ".." << to;
      EXPECT_EQ(problem->outcome, outside) << from << ".." << to;
    }
  }
}

TEST(CheckYearRange, TellsTheProblemInTheTextsOfTheRunsLanguageAndWording) {
  struct Case {
    CalendarKind calendar;
    int32_t first;
    int32_t last;
    Language language;
    // Affects how the official calendar's refusal is put: the CommandLine case below points to the
    // option --calendar=model, while the Generate case explains the limit without naming an
    // option.
    RangeWording wording;
    GenerateOutcome outcome;
    std::string text;
  };
  // Both reversed ranges also lie outside their calendar's years, 1800 and 1700 before 1900, and
  // 2300 and 2299 after 2298. They would give another outcome if the range were checked before the
  // order.
  const Case cases[] = {
      // The order comes first, on either calendar and in either wording.
      {CalendarKind::Official, 1800, 1700, Language::Korean, RangeWording::CommandLine,
       GenerateOutcome::FirstAfterLast,
       "시작 해가 마지막 해보다 클 수 없습니다.\n(시작 해: 1800년, 마지막 해: 1700년)"},
      {CalendarKind::Model, 2300, 2299, Language::English, RangeWording::Generate,
       GenerateOutcome::FirstAfterLast,
       "The first year cannot be after the last year.\n(first year: 2300, last year: 2299)"},
      {CalendarKind::Model, -2086, 2000, Language::Korean, RangeWording::CommandLine,
       GenerateOutcome::OutOfRange,
       "-2085~2298년 사이의 연도만 입력 가능합니다.\n(시작 해: -2086년, 마지막 해: 2000년)"},
      {CalendarKind::Official, 1899, 1950, Language::Korean, RangeWording::Generate,
       GenerateOutcome::OutsideCalendar,
       "공식 음력은 1900~2298년만 계산합니다. 1900년 이전에는 다른 역법을 썼습니다.\n"
       "(시작 해: 1899년, 마지막 해: 1950년)"},
      {CalendarKind::Official, 2000, 2299, Language::English, RangeWording::CommandLine,
       GenerateOutcome::OutsideCalendar,
       "The official calendar serves the years 1900 to 2298 only. Write other years with the "
       "model (--calendar=model). (first year: 2000, last year: 2299)"},
  };
  for (const Case& c : cases) {
    const std::optional<YearRangeProblem> problem =
        CheckYearRange(c.calendar, c.first, c.last, c.language, c.wording);
    // The problem is dereferenced on the next lines, so an empty result has to end the test here.
    ASSERT_TRUE(problem) << c.text;
    EXPECT_EQ(problem->outcome, c.outcome) << c.text;
    EXPECT_EQ(problem->message, c.text);
  }
}

TEST(CalendarNames, EachCalendarIsReadBackFromItsNameAndNothingElseIsACalendar) {
  for (const CalendarNaming& naming : kCalendarNamings) {
    // CalendarNamed gives an optional, and an empty one equals no calendar. A name that cannot be
    // read back therefore fails the comparison without being dereferenced.
    EXPECT_EQ(CalendarNamed(CalendarName(naming.calendar)), naming.calendar);
    EXPECT_EQ(CalendarLabel(naming.calendar), naming.label);
  }
  EXPECT_EQ(CalendarName(CalendarKind::Official), "official");
  EXPECT_EQ(CalendarName(CalendarKind::Model), "model");
  // The match is exact: another case, a trailing blank or a Korean label is refused. Typed text is
  // read more freely elsewhere, where ReadChoiceTexts takes " 모델 " for the model.
  for (const std::string_view other : {"", "Model", "official ", "공식", "모델"}) {
    EXPECT_FALSE(CalendarNamed(other)) << other;
  }
}

TEST(GenerateCalendar, AcceptsTheFirstAndLastYearsOfTheRange) {
  const int32_t years[] = {-2085, 2298};
  for (const int32_t year : years) {
    ScratchDirectory directory;
    const auto run = RunCommand(year, year, FixtureOptions(directory));
    const std::string y = std::to_string(year);
    // Years go into the name without padding and with a plain minus sign, so the first case gives
    // 음력calendar-2085년01월~-2085년12월.ics.
    const std::string name = "음력calendar" + y + "년01월~" + y + "년12월.ics";
    // A year without a single kept day is still a success: the file is written, with a calendar
    // that holds no events.
    EXPECT_EQ(run.outcome, GenerateOutcome::Written);
    EXPECT_EQ(run.messages, (std::vector<std::string>{"시작 해: " + y + "년,\n마지막 해: " + y +
                                                          "년.\n\nics파일 생성중...",
                                                      "\"" + name + "\"파일 생성 완료."}));
    EXPECT_EQ(directory.Entries(), std::vector<std::string>{name});
    // Every day of these years is lunar day 2 in the fixture.
    EXPECT_EQ(ReadBytes(CalendarFile(directory.path(), name)), PlainCalendar({}));
  }
}

TEST(GenerateCalendar, WritesTheKeptDaysOfOneYear) {
  ScratchDirectory directory;
  const auto run = RunCommand(2024, 2024, FixtureOptions(directory));
  EXPECT_EQ(run.outcome, GenerateOutcome::Written);
  EXPECT_EQ(run.messages,
            (std::vector<std::string>{kProgress2024, "\"" + kName2024 + "\"파일 생성 완료."}));
  // The comparison is of bytes, so the order of the events, the line ends and the end dates count
  // too. An end date is the day after the event: 20240229 ends on 20240301, and 20241231 ends on
  // 20250101.
  EXPECT_EQ(ReadBytes(CalendarFile(directory.path(), kName2024)), PlainCalendar(kEvents2024));
}

// Across years the long-month flag a day leaves unwritten comes from the day
// before, even from the previous year; the first day of a command starts from 0.
TEST(GenerateCalendar, JoinsYearsTheSameOnOneAndOnTwoThreads) {
  // The last day of 2023 is kept as 11.30 and the first of 2024 as 11.1, so the joined file has
  // events on both sides of the year's turn. An error in handing over from one year to the next
  // would show there.
  const std::vector<ExpectedEvent> events2023 = {{"11.30", "20231231", "20240101"}};
  const std::vector<ExpectedEvent> end2025 = {{"11.10", "20251231", "20260101"}};
  const std::string expected = PlainCalendar(Concatenate({events2023, kEvents2024, end2025}));
  // With up to as many threads as years, a year may be computed apart from the one before it. The
  // flag carried over the year's end must still reach it, so the bytes may not depend on the
  // number of threads.
  for (const unsigned threads : {1u, 2u, 3u}) {
    ScratchDirectory directory;
    const auto run = RunCommand(2023, 2025, FixtureOptions(directory, threads));
    EXPECT_EQ(run.outcome, GenerateOutcome::Written);
    EXPECT_EQ(ReadBytes(CalendarFile(directory.path(), "음력calendar2023년01월~2025년12월.ics")),
              expected)
        << threads << " threads";
  }
  for (const unsigned threads : {1u, 2u}) {
    ScratchDirectory directory;
    RunCommand(2025, 2025, FixtureOptions(directory, threads));
    // The first of January 2025 is an event here but not in the joined run above. A run that
    // begins with 2025 starts from flag 0, so lunar 12.29 counts as the end of a short month.
    // After 2024 the flag comes from 31 December instead, and the day is dropped.
    const std::vector<ExpectedEvent> firstDay = {{"12.29", "20250101", "20250102"}};
    EXPECT_EQ(ReadBytes(CalendarFile(directory.path(), "음력calendar2025년01월~2025년12월.ics")),
              PlainCalendar(Concatenate({firstDay, end2025})))
        << threads << " threads";
  }
}

TEST(GenerateCalendar, ShortAndNegativeYears) {
  ScratchDirectory directory;
  ASSERT_EQ(RunCommand(-5, -1, FixtureOptions(directory, 2)).outcome, GenerateOutcome::Written);
  // A date is the bare year followed by two digits each for month and day. So -50101 is 1 January
  // of the year -5, and the event on the last day of the year -1 ends on 00101, the first day of
  // the year 0.
  EXPECT_EQ(ReadBytes(CalendarFile(directory.path(), "음력calendar-5년01월~-1년12월.ics")),
            PlainCalendar({{"12.1", "-50101", "-50102"}, {"12.25", "-11231", "00101"}}));

  ASSERT_EQ(RunCommand(999, 999, FixtureOptions(directory)).outcome, GenerateOutcome::Written);
  // Years below 1000 get no leading zero either: 9990101 has seven digits.
  EXPECT_EQ(ReadBytes(CalendarFile(directory.path(), "음력calendar999년01월~999년12월.ics")),
            PlainCalendar({{"1.15", "9990101", "9990102"}}));
}

// In these years every day of the fixture is an event, so the events count
// the days of the year table.
TEST(GenerateCalendar, DaysOfLeapAndCommonYears) {
  struct Case {
    int32_t year;
    std::size_t days;
    std::string firstStart;
    std::string lastStart;
    std::string lastEnd;
  };
  // The years 2000 and 0 divide by 400 and have 366 days, while 1900 and -100 divide by 100 but
  // not by 400 and have 365. The last end falls in the following year: after -100 comes -99,
  // written -990101, and after 0 comes 1, written 10101.
  const Case cases[] = {
      {2000, 366, "20000101", "20001231", "20010101"},
      {1900, 365, "19000101", "19001231", "19010101"},
      {0, 366, "00101", "01231", "10101"},
      {-100, 365, "-1000101", "-1001231", "-990101"},
  };
  for (const Case& c : cases) {
    ScratchDirectory directory;
    ASSERT_EQ(RunCommand(c.year, c.year, FixtureOptions(directory)).outcome,
              GenerateOutcome::Written);
    const std::string y = std::to_string(c.year);
    // The text needs a name of its own: the regex iterators and their matches refer into this
    // string, which must outlive them.
    const std::string text = ReadBytes(
        CalendarFile(directory.path(), "음력calendar" + y + "년01월~" + y + "년12월.ics"));
    std::vector<std::string> starts;
    std::vector<std::string> ends;
    // The pattern takes an optional minus sign and a run of digits of no fixed length, because
    // years are not padded. It also requires the full CRLF, so a line with another ending would be
    // missing from the count.
    const std::regex start("DTSTART;VALUE=DATE:(-?[0-9]+)\r\n");
    const std::regex end("DTEND;VALUE=DATE:(-?[0-9]+)\r\n");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), start);
         it != std::sregex_iterator(); ++it) {
      starts.push_back((*it)[1]);
    }
    for (auto it = std::sregex_iterator(text.begin(), text.end(), end);
         it != std::sregex_iterator(); ++it) {
      ends.push_back((*it)[1]);
    }
    // A wrong count ends the test here, before front and back are taken from a list that might be
    // empty.
    ASSERT_EQ(starts.size(), c.days) << c.year;
    EXPECT_EQ(starts.front(), c.firstStart);
    EXPECT_EQ(starts.back(), c.lastStart);
    EXPECT_EQ(ends.back(), c.lastEnd);
    // Every event but the last ends where the next begins.
    for (std::size_t i = 0; i + 1 < starts.size(); ++i) {
      ASSERT_EQ(ends[i], starts[i + 1]) << c.year << " event " << i;
    }
  }
}

TEST(GenerateCalendar, YearZeroAsksForTheTwentyNinthOfFebruary) {
  ScratchDirectory directory;
  RunCommand(0, 0, FixtureOptions(directory));
  const std::string text =
      ReadBytes(CalendarFile(directory.path(), "음력calendar0년01월~0년12월.ics"));
  // The three lines are searched for as one piece, so they must belong to the same event. If the
  // year 0 were treated as a common year, no event would start on 00229 and the text would not be
  // found.
  EXPECT_NE(text.find("SUMMARY:2.5\r\nDTSTART;VALUE=DATE:00229\r\nDTEND;VALUE=DATE:00301\r\n"),
            std::string::npos);
}

TEST(GenerateCalendar, StrictFileAddsVersionProductUidAndStamp) {
  ScratchDirectory directory;
  GenerateOptions options = FixtureOptions(directory);
  options.strict = true;
  // The run is enclosed between two stamps, and the DTSTAMP of its events must lie between them,
  // ends included. This checks the time without fixing the clock.
  const std::string before = UtcStamp(std::chrono::system_clock::now());
  ASSERT_EQ(RunCommand(2024, 2024, options).outcome, GenerateOutcome::Written);
  const std::string after = UtcStamp(std::chrono::system_clock::now());
  const std::string text = ReadBytes(CalendarFile(directory.path(), kName2024));

  // Searching backwards from position 0 can match at the very start alone, so a result of 0 means
  // that the file begins with these lines.
  EXPECT_EQ(
      text.rfind(
          "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Moonsheet//Lunar calendar " MOONSHEET_VERSION
          "//KO\r\n",
          0),
      0u);
  // Each event: UID from its start date, then a UTC stamp of the run.
  const std::regex event(
      "BEGIN:VEVENT\r\nUID:(-?[0-9]+)@moonsheet\\.lunar\r\nDTSTAMP:([0-9]{8}T[0-9]{6}Z)\r\n"
      "SUMMARY:[0-9.]+\r\nDTSTART;VALUE=DATE:(-?[0-9]+)\r\n");
  std::size_t events = 0;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), event);
       it != std::sregex_iterator(); ++it) {
    ++events;
    // The number in the UID is the event's start date. It tells the events apart because no two
    // events of this year start on the same day.
    EXPECT_EQ((*it)[1], (*it)[3]);
    const std::string stamp = (*it)[2];
    EXPECT_TRUE(stamp >= before && stamp <= after) << stamp;
  }
  // The iterator passes silently over an event that does not fit the pattern. This count is what
  // reveals an event with a missing or misplaced line.
  EXPECT_EQ(events, kEvents2024.size());

  // Without its added lines the strict file is the plain one.
  std::istringstream lines(text);
  std::string plain;
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with("VERSION:") && !line.starts_with("PRODID:") &&
        !line.starts_with("UID:") && !line.starts_with("DTSTAMP:") &&
        !line.starts_with("X-WR-CALNAME:") && !line.starts_with("TRANSP:")) {
      // getline takes off the newline but leaves the carriage return in the line, so adding the
      // newline restores the original CRLF.
      plain += line + "\n";
    }
  }
  EXPECT_EQ(plain, PlainCalendar(kEvents2024));
}

TEST(GenerateCalendar, TwoRunsGiveTheSameBytesAndReplaceTheFile) {
  ScratchDirectory directory;
  const std::filesystem::path file = CalendarFile(directory.path(), kName2024);
  // The older text is no part of a calendar, so a run that appended to the file or left it alone
  // would fail the comparison with the plain calendar.
  WriteBytes(file, "an older file\n");
  RunCommand(2024, 2024, FixtureOptions(directory));
  const std::string first = ReadBytes(file);
  RunCommand(2024, 2024, FixtureOptions(directory, 2));
  EXPECT_EQ(ReadBytes(file), first);
  EXPECT_EQ(first, PlainCalendar(kEvents2024));
  // A single entry shows that neither run left a temporary file or a second copy beside the
  // result.
  EXPECT_EQ(directory.Entries(), std::vector<std::string>{kName2024});
}

TEST(GenerateCalendar, FilesInMemoryAreTheBytesOfTheFilesOnTheDisk) {
  ScratchDirectory onDisk;
  GenerateOptions options = FixtureOptions(onDisk);
  options.yearsPerFile = 2;
  RunCommand(2021, 2024, options);

  ScratchDirectory untouched;
  // The second run still has an output folder, but a fresh one. A file written to the disk despite
  // the memory target would turn up there, which the last check of this test rules out.
  options.choices.outputDirectory = untouched.path();
  std::vector<std::pair<std::string, std::string>> inMemory;
  // The receiver gets the file's name without its folder, and its whole content in one call. It
  // stores into a local list by reference, so that list must live as long as the options are used
  // for runs.
  options.openFile = MemoryFiles([&inMemory](const std::string& name, std::string bytes) {
    inMemory.emplace_back(name, std::move(bytes));
  });
  RunCommand(2021, 2024, options);

  ASSERT_EQ(inMemory.size(), 2u);
  EXPECT_EQ(onDisk.Entries(), (std::vector<std::string>{inMemory[0].first, inMemory[1].first}));
  for (const auto& [name, bytes] : inMemory) {
    EXPECT_EQ(bytes, ReadBytes(CalendarFile(onDisk.path(), name))) << name;
  }
  EXPECT_TRUE(untouched.Entries().empty());
}

TEST(GenerateCalendar, ReportsProgressYearByYear) {
  ScratchDirectory directory;
  GenerateOptions options = FixtureOptions(directory, 2);
  std::vector<std::pair<int64_t, int64_t>> reports;
  // The callback appends to a plain vector without a lock, so it counts on the reports coming one
  // after another even when two threads compute.
  options.progress = [&reports](int64_t done, int64_t total) { reports.emplace_back(done, total); };
  RunCommand(2021, 2024, options);
  // The first number is how many years are done and the second the total, 4 for 2021 to 2024. It
  // rises by one per report, and there is no opening report of 0.
  EXPECT_EQ(reports, (std::vector<std::pair<int64_t, int64_t>>{{1, 4}, {2, 4}, {3, 4}, {4, 4}}));
}

// A stop asked for while the command runs (here as soon as it shows its
// first text) drops the file being made and leaves the one already there,
// whichever way the file is made.
TEST(GenerateCalendar, AStopLeavesNoFileBehind) {
  struct Case {
    const char* what;
    CalendarKind calendar;
    bool markLeap;  // a valid file, made from the months
  };
  const Case cases[] = {{"plain file of the model", CalendarKind::Model, false},
                        {"valid file of the model", CalendarKind::Model, true},
                        {"official calendar", CalendarKind::Official, false}};
  for (const Case& c : cases) {
    ScratchDirectory directory;
    GenerateOptions options = FixtureOptions(directory);
    options.choices.calendar = c.calendar;
    options.choices.family.markLeap = c.markLeap;
    // The name is asked for after the calendar and the leap choice are set, because it is derived
    // from the options. The file put there beforehand must be the very one the run would replace.
    const std::string name = FileNameFor(options, 2021, 2024);
    const std::filesystem::path file = CalendarFile(directory.path(), name);
    WriteBytes(file, "kept\n");
    bool stop = false;
    options.cancelRequested = [&stop] { return stop; };
    std::vector<std::string> messages;
    // The command is called directly because the message callback has to raise the flag. The flag
    // is still false when the run begins, so the run passes its start and meets the stop while it
    // is working.
    const GenerateOutcome outcome = GenerateCalendar(
        2021, 2024,
        [&](const std::string& text) {
          messages.push_back(text);
          stop = true;
        },
        options);
    EXPECT_EQ(outcome, GenerateOutcome::Cancelled) << c.what;
    EXPECT_EQ(messages.back(), "생성을 취소했습니다. 파일을 저장하지 않았습니다.") << c.what;
    // Two messages mean the progress text and the cancellation, with no word of a finished file
    // between or after them.
    EXPECT_EQ(messages.size(), 2u) << c.what;
    EXPECT_EQ(ReadBytes(file), "kept\n") << c.what;
    EXPECT_EQ(directory.Entries(), std::vector<std::string>{name}) << c.what;
  }
}

// The dialog's messages name the file by its full path; the command line's
// by its name alone.
TEST(GenerateCalendar, MessagesNameTheFullPathWhenAsked) {
  ScratchDirectory directory;
  GenerateOptions options = FixtureOptions(directory);
  options.fullPathInMessages = true;
  const std::string path = (directory.path() / kName2024).string();
  EXPECT_EQ(RunCommand(2024, 2024, options).messages.back(), "\"" + path + "\"파일 생성 완료.");
  options.choices.outputDirectory = directory.path() / "missing";
  EXPECT_EQ(RunCommand(2024, 2024, options).messages.back(),
            "\"" + (directory.path() / "missing" / kName2024).string() +
                "\"파일을 저장할 수 없습니다. 폴더와 권한을 확인해 주세요.");
  // A relative folder is named from the current directory.
  const std::filesystem::path previous = std::filesystem::current_path();
  // The folder must exist for "sub/.." to lead back to the scratch directory. The message then has
  // to show the resolved path, without the detour through sub.
  std::filesystem::create_directory(directory.path() / "sub");
  std::filesystem::current_path(directory.path());
  options.choices.outputDirectory = "sub/..";
  EXPECT_EQ(RunCommand(2024, 2024, options).messages.back(), "\"" + path + "\"파일 생성 완료.");
  // The current directory belongs to the whole process, so it is put back for the tests that run
  // afterwards.
  std::filesystem::current_path(previous);
}

TEST(GenerateCalendar, LibraryThatCannotBeLoaded) {
  struct Case {
    std::filesystem::path library;
  };
  ScratchDirectory elsewhere;
  // A copy of the fixture under the library's own name in the current
  // directory: a relative path must not find it there.
  std::filesystem::copy_file(FIXTURE_LIBRARY, elsewhere.path() / "libselenday.so.1");
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(elsewhere.path());
  // The system loader would open ./libselenday.so.1 relative to the current directory, where a
  // working copy now lies. The run must therefore refuse relative paths itself. The last case is
  // absolute and exists, but is a folder.
  const Case cases[] = {{"/nonexistent/libselenday.so.1"},
                        {"libselenday.so.1"},
                        {"./libselenday.so.1"},
                        {elsewhere.path()}};
  for (const Case& c : cases) {
    ScratchDirectory directory;
    const std::filesystem::path file = CalendarFile(directory.path(), kName2024);
    WriteBytes(file, "kept\n");
    GenerateOptions options = FixtureOptions(directory);
    options.libraryPath = c.library;
    const auto run = RunCommand(2024, 2024, options);
    EXPECT_EQ(run.outcome, GenerateOutcome::LibraryNotLoaded) << c.library;
    EXPECT_EQ(run.messages,
              (std::vector<std::string>{kProgress2024,
                                        "Selenday.dll파일을 로드할 수 없습니다. 확인해 주세요."}));
    EXPECT_EQ(ReadBytes(file), "kept\n");
    EXPECT_EQ(directory.Entries(), std::vector<std::string>{kName2024});
  }
  std::filesystem::current_path(previous);
}

TEST(GenerateCalendar, LibraryWithoutTheExportLeavesTheProgressText) {
  ScratchDirectory directory;
  const std::filesystem::path file = CalendarFile(directory.path(), kName2024);
  WriteBytes(file, "kept\n");
  GenerateOptions options = FixtureOptions(directory);
  options.libraryPath = FIXTURE_WITHOUT_EXPORT;
  const auto run = RunCommand(2024, 2024, options);
  EXPECT_EQ(run.outcome, GenerateOutcome::ExportMissing);
  // The run adds no error text for a missing export. The outcome is the one sign of the failure,
  // so a caller has to look at it and not just at the messages.
  EXPECT_EQ(run.messages, std::vector<std::string>{kProgress2024});
  EXPECT_EQ(ReadBytes(file), "kept\n");
  EXPECT_EQ(directory.Entries(), std::vector<std::string>{kName2024});
}

TEST(GenerateCalendar, OutputThatCannotBeSaved) {
  ScratchDirectory directory;
  // Files cannot be created in /proc even by root, so these cases do not depend on the user who
  // runs the test. The third folder lacks its parent as well.
  const std::filesystem::path unwritable[] = {"/proc", "/proc/self",
                                              directory.path() / "missing" / "folder"};
  for (const auto& folder : unwritable) {
    GenerateOptions options = FixtureOptions(directory);
    options.choices.outputDirectory = folder;
    const auto run = RunCommand(2024, 2024, options);
    EXPECT_EQ(run.outcome, GenerateOutcome::WriteFailed) << folder;
    EXPECT_EQ(run.messages,
              (std::vector<std::string>{
                  kProgress2024,
                  "\"" + kName2024 + "\"파일을 저장할 수 없습니다. 폴더와 권한을 확인해 주세요."}));
    EXPECT_FALSE(std::filesystem::exists(CalendarFile(folder, kName2024)));
  }
  // The scratch directory stays empty, so the run does not create the missing folders on its way
  // to the file.
  EXPECT_TRUE(directory.Entries().empty());
}

// A folder where the file should go, under the file's name: it is no file
// to replace, and stays what it was.
TEST(GenerateCalendar, FailedReplacementLeavesWhatWasThere) {
  ScratchDirectory directory;
  const std::filesystem::path occupied = CalendarFile(directory.path(), kName2024);
  std::filesystem::create_directory(occupied);
  WriteBytes(occupied / "inside", "kept\n");
  const auto run = RunCommand(2024, 2024, FixtureOptions(directory, 2));
  // This is a different outcome from WriteFailed: the target is recognised as no regular file,
  // rather than reported as a folder or permission problem.
  EXPECT_EQ(run.outcome, GenerateOutcome::TargetNotAFile);
  EXPECT_EQ(run.messages.back(), "\"" + kName2024 +
                                     "\"은(는) 일반 파일이 아니라서(장치, 파이프, 소켓, 폴더) 그 "
                                     "자리에 파일을 쓸 수 없습니다.");
  EXPECT_EQ(directory.Entries(), std::vector<std::string>{kName2024});
  EXPECT_EQ(ReadBytes(occupied / "inside"), "kept\n");
}

// The dialog's run (full paths in its messages) refuses the same targets:
// an input of the run, the program itself, and no regular file.
TEST(GenerateCalendar, ATargetThatIsAnInputOrNoFileIsRefusedInTheDialogToo) {
  ScratchDirectory directory;
  const std::filesystem::path events = directory.path() / "family.txt";
  WriteBytes(events, "3.15 생일\n");
  std::filesystem::create_directory(directory.path() / "folder");
  // The link leads to the test's own executable, which is the running program for this purpose.
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe");
  struct Case {
    std::filesystem::path target;
    GenerateOutcome outcome;
    std::string_view text;
  };
  const Case cases[] = {
      {events, GenerateOutcome::TargetIsInput,
       "파일은 읽어 들이는 파일(행사 파일, 프로그램)과 같은 파일이라 덮어쓸 수 없습니다. 다른 "
       "이름을 주십시오."},
      {program, GenerateOutcome::TargetIsInput,
       "파일은 읽어 들이는 파일(행사 파일, 프로그램)과 같은 파일이라 덮어쓸 수 없습니다. 다른 "
       "이름을 주십시오."},
      {directory.path() / "folder", GenerateOutcome::TargetNotAFile,
       "은(는) 일반 파일이 아니라서(장치, 파이프, 소켓, 폴더) 그 자리에 파일을 쓸 수 없습니다."},
  };
  const std::string programBytes = ReadBytes(program);
  for (const Case& c : cases) {
    GenerateOptions options = FixtureOptions(directory);
    options.outputFile = c.target;
    // The events file is listed as an input and the program is not. The run must find out by
    // itself that the target is its own executable, and still answer TargetIsInput.
    options.inputFiles = {events};
    options.fullPathInMessages = true;
    const auto run = RunCommand(2024, 2024, options);
    EXPECT_EQ(run.outcome, c.outcome) << c.target;
    EXPECT_EQ(run.messages.back(), "\"" + FullPathText(c.target) + "\"" + std::string(c.text))
        << c.target;
  }
  EXPECT_EQ(ReadBytes(events), "3.15 생일\n");
  // Comparing with the bytes read before the loop shows that the refusal came before the target
  // was opened for writing or replaced.
  EXPECT_EQ(ReadBytes(program), programBytes);
  EXPECT_EQ(directory.Entries(), (std::vector<std::string>{"family.txt", "folder"}));
}

TEST(DefaultLibraryPath, BesideTheRunningProgram) {
  const std::filesystem::path path = DefaultLibraryPath();
  EXPECT_TRUE(path.is_absolute());
  EXPECT_EQ(path.filename(), "libselenday.so.1");
  EXPECT_EQ(path.parent_path(), std::filesystem::read_symlink("/proc/self/exe").parent_path());
  // The build has to place a library of this name beside the test program, or this check fails
  // even when the path is worked out correctly.
  EXPECT_TRUE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace moonsheet
