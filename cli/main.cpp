// SPDX-License-Identifier: MIT
// moonsheet-cli: the generate command without the dialog.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#ifdef _WIN32
#include <windows.h>

// After windows.h, whose types it uses.
#include <shellapi.h>
#endif

#include "calendar/date_conversion.h"
#include "calendar/library_binding.h"
#include "calendar/model_calendar.h"
#include "calendar/official_source.h"
#include "cli/command_line.h"
#include "cli/progress_bar.h"
#include "family_days/family_days.h"
#include "family_days/today.h"
#include "generate/file_choices.h"
#include "generate/generate_calendar.h"
#include "generate/message_texts.h"
#include "platform/file_system.h"
#include "platform/standard_streams.h"
#include "text/safe_text.h"

namespace {

// Exit statuses.
constexpr int kExitWritten = 0;
constexpr int kExitNotWritten = 1;  // the command ran and wrote no file
constexpr int kExitUsage = 2;       // the arguments were not understood

// Ranges shorter than this finish too soon for a progress bar to help.
constexpr int64_t kProgressBarMinYears = 50;

#ifdef _WIN32
// The texts are UTF-8; a Windows console shows them right only while its
// output code page is UTF-8. The console gets its own code page back at exit.
class Utf8Console {
 public:
  Utf8Console() : previous_(GetConsoleOutputCP()) {
    if (previous_ != 0) {
      SetConsoleOutputCP(CP_UTF8);
    }
  }
  ~Utf8Console() {
    if (previous_ != 0) {
      SetConsoleOutputCP(previous_);
    }
  }
  Utf8Console(const Utf8Console&) = delete;
  Utf8Console& operator=(const Utf8Console&) = delete;

 private:
  UINT previous_;  // 0 without a console
};
#endif

#ifdef _WIN32
// The arguments after the program name in UTF-8. The narrow argv of a Windows
// program holds them in the ANSI code page, which loses Hangul (an event's
// name, 윤 in a lunar date) on most systems; the wide command line keeps it.
std::vector<std::string> Utf8Arguments(int argc, char** argv) {
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> result;
  if (wide == nullptr) {
    result.assign(argv + (argc > 0 ? 1 : 0), argv + argc);
    return result;
  }
  for (int i = 1; i < count; ++i) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
    std::string text(size > 1 ? static_cast<std::size_t>(size - 1) : 0, '\0');
    if (size > 1) {
      WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, text.data(), size, nullptr, nullptr);
    }
    result.push_back(std::move(text));
  }
  LocalFree(wide);
  return result;
}
#endif

// A path from UTF-8 text, in the file system's encoding (wide on Windows).
std::filesystem::path PathFromUtf8(const std::string& text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

// A path as UTF-8 text, for the messages.
std::string Utf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// The calendars' names in the texts of convert, compare and today.
constexpr std::string_view kModelName = moonsheet::kModelConversionName;
constexpr std::string_view kOfficialName = moonsheet::kOfficialConversionName;
constexpr std::string_view kEnglishModelName = "the model calendar";
constexpr std::string_view kEnglishOfficialName = "the official calendar";

// The language of this run, from the locale variables; English on a
// terminal that cannot show UTF-8 (Hangul would be garbage there).
moonsheet::Language RunLanguage() {
  static const bool terminalsTakeUtf8 = moonsheet::platform::TerminalsTakeUtf8();
  if (!terminalsTakeUtf8) {
    return moonsheet::Language::English;
  }
  return moonsheet::LanguageFromLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                                       std::getenv("LANG"));
}

const moonsheet::CommandTexts& Texts() { return moonsheet::TextsFor(RunLanguage()); }

// The text in the language of this run.
std::string_view Say(std::string_view english, std::string_view korean) {
  return RunLanguage() == moonsheet::Language::English ? english : korean;
}

// A converter of single dates whose refusals name the calendar in the
// language of this run.
moonsheet::DateConverter Converter(const moonsheet::LunarCalendar& calendar,
                                   moonsheet::cli::CalendarChoice choice) {
  const bool official = choice == moonsheet::cli::CalendarChoice::Official;
  return moonsheet::DateConverter(calendar,
                                  std::string(official ? Say(kEnglishOfficialName, kOfficialName)
                                                       : Say(kEnglishModelName, kModelName)),
                                  RunLanguage());
}

void PrintLine(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  std::fputc('\n', stdout);
}

// The anniversaries of --event and --events, in the order given; false, after
// the message naming the file and line, when any is wrong.
bool ReadAnniversaries(const moonsheet::cli::CommandLine& line,
                       std::vector<moonsheet::Anniversary>& anniversaries) {
  for (const moonsheet::cli::EventSource& source : line.events) {
    const std::optional<moonsheet::AnniversaryProblem> problem =
        source.file
            ? moonsheet::ReadEventsFile(PathFromUtf8(source.value), anniversaries, RunLanguage())
            : moonsheet::ParseEventOption(source.value, anniversaries, RunLanguage());
    if (problem) {
      std::fprintf(stderr, "moonsheet-cli: %s\n", problem->message.c_str());
      return false;
    }
  }
  return true;
}

// The calendar that convert and compare use; null, after a message, when it
// cannot be had. The model keeps the library loaded for the whole process;
// the official calendar is a table in the program.
std::unique_ptr<moonsheet::LunarCalendar> OpenCalendar(moonsheet::cli::CalendarChoice choice,
                                                       unsigned threads, int& exitStatus) {
  if (choice == moonsheet::cli::CalendarChoice::Official) {
    return moonsheet::MakeOfficialCalendar(threads);
  }
  const std::filesystem::path library = moonsheet::DefaultLibraryPath();
  const moonsheet::SelendayBinding binding = moonsheet::BindSolarToLunar(library);
  if (binding.result != moonsheet::BindingResult::Bound) {
    PrintLine(std::string(Texts().libraryNotLoaded));
    std::fprintf(stderr, "moonsheet-cli: %s %s\n",
                 std::string(Say("cannot load the conversion library",
                                 "변환 라이브러리를 불러올 수 없습니다:"))
                     .c_str(),
                 Utf8(library).c_str());
    exitStatus = kExitNotWritten;
    return nullptr;
  }
  return std::make_unique<moonsheet::ModelCalendar>(binding.solarToLunar, threads);
}

// Today's date on the machine's local clock, or the date of --today; nothing,
// after a message, when --today is not a date.
std::optional<moonsheet::SolarDate> Today(const moonsheet::cli::CommandLine& line) {
  if (!line.today.empty()) {
    const std::optional<moonsheet::SolarDate> date = moonsheet::ParseSolarDate(line.today);
    if (!date) {
      std::fprintf(stderr, "moonsheet-cli: %s %s\n",
                   std::string(Say("--today takes a date, YYYY-MM-DD:",
                                   "--today에는 날짜(YYYY-MM-DD)를 씁니다:"))
                       .c_str(),
                   moonsheet::SafeText(line.today).c_str());
    }
    return date;
  }
  const std::time_t now = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  const bool read = localtime_s(&local, &now) == 0;
#else
  const bool read = localtime_r(&now, &local) != nullptr;
#endif
  if (!read) {
    std::fprintf(
        stderr, "moonsheet-cli: %s\n",
        std::string(Say("the local date cannot be read", "오늘 날짜를 읽을 수 없습니다")).c_str());
    return std::nullopt;
  }
  constexpr int kTmYearBase = 1900;  // tm_year counts from 1900, tm_mon from 0
  return moonsheet::SolarDate{local.tm_year + kTmYearBase, static_cast<int16_t>(local.tm_mon + 1),
                              static_cast<int16_t>(local.tm_mday)};
}

// The lunar date of M.D (or 윤M.D) without a year: the one of --year, else
// the next one on or after today (this lunar year's, or of a later year when
// it has passed or the year lacks it). Its solar date, or the refusal.
std::variant<std::pair<moonsheet::LunarDate, moonsheet::SolarDate>, std::string> DateWithoutYear(
    const moonsheet::cli::CommandLine& line, const moonsheet::LunarCalendar& calendar,
    moonsheet::DateConverter& converter, const moonsheet::Anniversary& monthDay) {
  const auto inYear = [&](int32_t year) {
    return moonsheet::LunarDate{year, monthDay.month, monthDay.leap, monthDay.day};
  };
  if (line.lunarYear) {
    auto solar = converter.ToSolar(inYear(*line.lunarYear));
    if (auto* date = std::get_if<moonsheet::SolarDate>(&solar)) {
      return std::pair{inYear(*line.lunarYear), *date};
    }
    return std::get<std::string>(std::move(solar));
  }
  const std::optional<moonsheet::SolarDate> today = Today(line);
  if (!today) {
    return std::string(Say("today's date is not known", "오늘 날짜를 알 수 없습니다"));
  }
  auto lunarToday = converter.ToLunar(*today);
  const auto* todayLunar = std::get_if<moonsheet::LunarDate>(&lunarToday);
  if (todayLunar == nullptr) {
    return std::get<std::string>(std::move(lunarToday));
  }
  // This lunar year's date tells why when no later year has it either.
  std::optional<std::string> firstRefusal;
  for (int32_t year = todayLunar->year; year <= calendar.LastYear(); ++year) {
    auto solar = converter.ToSolar(inYear(year));
    if (auto* date = std::get_if<moonsheet::SolarDate>(&solar)) {
      if (moonsheet::DayNumber(*date) >= moonsheet::DayNumber(*today)) {
        return std::pair{inYear(year), *date};
      }
    } else if (!firstRefusal) {
      firstRefusal = std::get<std::string>(std::move(solar));
    }
  }
  if (firstRefusal) {
    return *firstRefusal;
  }
  return std::string(Say("no such lunar date after today in the calendar's years: ",
                         "달력의 해 가운데 오늘 뒤에 이 음력 날짜가 없습니다: ")) +
         moonsheet::FormatLunarDate(inYear(todayLunar->year));
}

// One line of convert for a date as given, or the refusal.
std::variant<std::string, std::string> ConvertOne(const moonsheet::cli::CommandLine& line,
                                                  const std::string& text,
                                                  const moonsheet::LunarCalendar& calendar,
                                                  moonsheet::DateConverter& converter) {
  if (!line.lunarInput) {
    const auto date = moonsheet::ParseSolarDate(text);
    auto result = converter.ToLunar(*date);
    if (auto* lunar = std::get_if<moonsheet::LunarDate>(&result)) {
      return std::variant<std::string, std::string>(
          std::in_place_index<0>,
          moonsheet::FormatSolarDate(*date) + "\t" + moonsheet::FormatLunarDate(*lunar));
    }
    return std::variant<std::string, std::string>(std::in_place_index<1>,
                                                  std::get<std::string>(std::move(result)));
  }
  std::variant<std::pair<moonsheet::LunarDate, moonsheet::SolarDate>, std::string> converted;
  if (const auto date = moonsheet::ParseLunarDate(text)) {
    auto solar = converter.ToSolar(*date);
    if (auto* found = std::get_if<moonsheet::SolarDate>(&solar)) {
      converted = std::pair{*date, *found};
    } else {
      converted = std::get<std::string>(std::move(solar));
    }
  } else {
    converted = DateWithoutYear(line, calendar, converter, *moonsheet::ParseMonthDayText(text));
  }
  if (auto* both = std::get_if<0>(&converted)) {
    return std::variant<std::string, std::string>(
        std::in_place_index<0>,
        moonsheet::FormatLunarDate(both->first) + "\t" + moonsheet::FormatSolarDate(both->second));
  }
  return std::variant<std::string, std::string>(std::in_place_index<1>,
                                                std::get<1>(std::move(converted)));
}

// convert: every date in the order given, each converted one printed and each
// refused one reported on standard error; the exit status is 2 when any was
// refused.
int Convert(const moonsheet::cli::CommandLine& line) {
  bool anyRefused = false;
  const auto refuse = [&anyRefused](const std::string& error) {
    std::fprintf(stderr, "moonsheet-cli: %s\n", error.c_str());
    anyRefused = true;
  };
  // Which dates can be read at all: the calendar is opened only for those.
  std::vector<bool> readable;
  for (const std::string& text : line.dates) {
    readable.push_back(line.lunarInput ? moonsheet::ParseLunarDate(text).has_value() ||
                                             moonsheet::ParseMonthDayText(text).has_value()
                                       : moonsheet::ParseSolarDate(text).has_value());
  }
  std::unique_ptr<moonsheet::LunarCalendar> calendar;
  if (std::find(readable.begin(), readable.end(), true) != readable.end()) {
    int exitStatus = kExitUsage;
    calendar = OpenCalendar(line.calendar, 1, exitStatus);
    if (!calendar) {
      return exitStatus;
    }
  }
  std::optional<moonsheet::DateConverter> converter;
  if (calendar) {
    converter.emplace(Converter(*calendar, line.calendar));
  }
  for (std::size_t i = 0; i < line.dates.size(); ++i) {
    const std::string& text = line.dates[i];
    if (!readable[i]) {
      refuse(
          (line.lunarInput
               ? std::string(Say("not a lunar date (YYYY-MM-DD, YYYY-윤MM-DD, M.D or 윤M.D): ",
                                 "음력 날짜(YYYY-MM-DD, YYYY-윤MM-DD, M.D, 윤M.D)가 "
                                 "아닙니다: "))
               : std::string(Say("not a date (YYYY-MM-DD): ", "날짜(YYYY-MM-DD)가 아닙니다: "))) +
          moonsheet::SafeText(text));
      continue;
    }
    auto result = ConvertOne(line, text, *calendar, *converter);
    if (result.index() == 0) {
      PrintLine(std::get<0>(result));
    } else {
      refuse(std::get<1>(result));
    }
  }
  return anyRefused ? kExitUsage : kExitWritten;
}

// compare: the months of the model that the official calendar has otherwise.
int Compare(const moonsheet::cli::CommandLine& line) {
  if (line.startYear > line.endYear) {
    PrintLine(moonsheet::FormatYearsText(Texts().firstAfterLast, line.startYear, line.endYear));
    return kExitUsage;
  }
  int exitStatus = kExitUsage;
  const auto official =
      OpenCalendar(moonsheet::cli::CalendarChoice::Official, line.threads, exitStatus);
  if (!official) {
    return exitStatus;
  }
  if (line.startYear < official->FirstYear() || line.endYear > official->LastYear()) {
    PrintLine(moonsheet::FormatYearsText(Texts().officialRange, line.startYear, line.endYear));
    return kExitUsage;
  }
  const auto model = OpenCalendar(moonsheet::cli::CalendarChoice::Model, line.threads, exitStatus);
  if (!model) {
    return exitStatus;
  }
  const moonsheet::CalendarComparison comparison =
      moonsheet::CompareCalendars(*model, Say("model", "모델"), *official, Say("official", "공식"),
                                  line.startYear, line.endYear, RunLanguage());
  for (const std::string& text : comparison.monthLines) {
    PrintLine(text);
  }
  PrintLine(comparison.summary);
  return kExitWritten;
}

// After a file of the model: one line on standard error with the number of
// days of the years that the official calendar also serves whose lunar dates
// differ, when the build carries the official calendar. Nothing when none do.
void NoteWhereTheModelDiffers(const moonsheet::cli::CommandLine& line) {
  int exitStatus = kExitWritten;
  const std::unique_ptr<moonsheet::LunarCalendar> official =
      moonsheet::MakeOfficialCalendar(line.threads);
  if (!official) {
    return;
  }
  const int32_t first = std::max(line.startYear, official->FirstYear());
  const int32_t last = std::min(line.endYear, official->LastYear());
  if (first > last) {
    return;
  }
  const auto model = OpenCalendar(moonsheet::cli::CalendarChoice::Model, line.threads, exitStatus);
  if (!model) {
    return;
  }
  const moonsheet::CalendarComparison comparison =
      moonsheet::CompareCalendars(*model, "", *official, "", first, last);
  if (comparison.differingDays == 0) {
    return;
  }
  const std::string note = moonsheet::FormatText(
      Texts().modelDiffers,
      {std::to_string(first), std::to_string(last), std::to_string(comparison.differingDays)});
  std::fprintf(stderr, "%s\n", note.c_str());
}

// today: today's solar and lunar date with the year's 간지 name and 띠, then
// the next day of each anniversary and holiday within a year.
int ShowToday(const moonsheet::cli::CommandLine& line) {
  moonsheet::FamilyDayOptions family;
  if (!ReadAnniversaries(line, family.anniversaries)) {
    return kExitUsage;
  }
  family.holidays = line.holidays;
  const std::optional<moonsheet::SolarDate> today = Today(line);
  if (!today) {
    return kExitUsage;
  }
  int exitStatus = kExitUsage;
  const auto calendar = OpenCalendar(line.calendar, 1, exitStatus);
  if (!calendar) {
    return exitStatus;
  }
  moonsheet::DateConverter converter = Converter(*calendar, line.calendar);
  const auto lines = moonsheet::TodayLines(*calendar, converter, *today, family, RunLanguage());
  if (const auto* refusal = std::get_if<std::string>(&lines)) {
    std::fprintf(stderr, "moonsheet-cli: %s\n", refusal->c_str());
    return kExitUsage;
  }
  for (const std::string& text : std::get<std::vector<std::string>>(lines)) {
    PrintLine(text);
  }
  return kExitWritten;
}

// True, after the one line that names the model's option, when the official
// calendar is asked for (as it is by default) and does not serve the years.
// The calendar is never switched without being asked.
bool RefuseYearsOutsideOfficial(const moonsheet::cli::CommandLine& line) {
  if (line.calendar != moonsheet::cli::CalendarChoice::Official || line.startYear > line.endYear) {
    return false;  // years in the wrong order get the generate command's own text
  }
  const auto official = moonsheet::MakeOfficialCalendar(line.threads);
  if (line.startYear >= official->FirstYear() && line.endYear <= official->LastYear()) {
    return false;
  }
  PrintLine(
      moonsheet::FormatYearsText(Texts().officialRangeModelOption, line.startYear, line.endYear));
  return true;
}

int Generate(const moonsheet::cli::CommandLine& line) {
  if (RefuseYearsOutsideOfficial(line)) {
    return kExitUsage;
  }
  moonsheet::FileChoices choices;
  choices.calendar = line.calendar == moonsheet::cli::CalendarChoice::Official
                         ? moonsheet::CalendarKind::Official
                         : moonsheet::CalendarKind::Model;
  if (!ReadAnniversaries(line, choices.anniversaries)) {
    return kExitUsage;
  }
  choices.anniversariesGiven = !line.events.empty();
  choices.holidays = line.holidays;
  choices.terms = line.terms;
  choices.markLeap = line.markLeap;
  choices.reminders = line.reminders;
  choices.reminderMinute = line.reminderMinute;
  choices.dayMarkers = line.dayMarkers;
  choices.outputDirectory = PathFromUtf8(line.outputDirectory);
  moonsheet::GenerateOptions options = moonsheet::OptionsForFileChoices(std::move(choices));
  options.language = RunLanguage();
  // Chosen here, so that the messages below can name the file that was tried.
  options.libraryPath = moonsheet::DefaultLibraryPath();
  options.strict = line.strict;
  options.threads = line.threads;
  options.yearsPerFile = line.yearsPerFile;
  options.outputFile = PathFromUtf8(line.outputFile);
  for (const moonsheet::cli::EventSource& source : line.events) {
    if (source.file) {
      options.inputFiles.push_back(PathFromUtf8(source.value));
    }
  }

  std::optional<moonsheet::cli::ProgressBar> bar;
  const int64_t years = int64_t{line.endYear} - line.startYear + 1;
  if (years >= kProgressBarMinYears && moonsheet::cli::IsTerminal(stderr)) {
    bar.emplace(stderr);
    options.progress = [&bar](int64_t done, int64_t total) { bar->Update(done, total); };
  }

  const auto showMessage = [&bar](const std::string& text) {
    if (bar) {
      bar->Clear();
    }
    std::fputs(text.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  };
  const moonsheet::GenerateOutcome outcome =
      moonsheet::GenerateCalendar(line.startYear, line.endYear, showMessage, options);
  if (bar) {
    bar->Clear();
  }
  // The command's own text names the library by its Windows file name; on
  // stderr the file that was tried.
  const std::string library = options.libraryPath.empty()
                                  ? std::string("(the program's own path is unknown)")
                                  : Utf8(options.libraryPath);
  if (outcome == moonsheet::GenerateOutcome::LibraryNotLoaded) {
    std::fprintf(stderr, "moonsheet-cli: %s %s\n",
                 std::string(Say("cannot load the conversion library",
                                 "변환 라이브러리를 불러올 수 없습니다:"))
                     .c_str(),
                 library.c_str());
  }
  if (outcome == moonsheet::GenerateOutcome::ExportMissing) {
    // The command itself shows nothing more in this case.
    std::fprintf(
        stderr, "moonsheet-cli: %s %s %s\n",
        std::string(Say("the conversion library", "변환 라이브러리")).c_str(), library.c_str(),
        std::string(Say("does not export SolarToLunar", "에 SolarToLunar가 없습니다")).c_str());
  }
  if (outcome == moonsheet::GenerateOutcome::Written &&
      options.calendar == moonsheet::CalendarKind::Model) {
    NoteWhereTheModelDiffers(line);
  }
  switch (outcome) {
    case moonsheet::GenerateOutcome::Written:
      return kExitWritten;
    case moonsheet::GenerateOutcome::BeforeYearOne:
    case moonsheet::GenerateOutcome::OutsideCalendar:
    case moonsheet::GenerateOutcome::YearOutsideCalendar:
      return kExitUsage;  // a range this file cannot have
    case moonsheet::GenerateOutcome::TargetIsInput:
    case moonsheet::GenerateOutcome::TargetNotAFile:
      return kExitUsage;  // a target that is no place for this file
    default:
      return kExitNotWritten;
  }
}

// Whether everything printed reached standard output; when not, says so on
// standard error (if that can take it) and gives the status a failure has.
int CheckStandardOutput(int status, bool outputOpen) {
  if (outputOpen && std::fflush(stdout) == 0 && std::ferror(stdout) == 0) {
    return status;
  }
  std::fprintf(
      stderr, "moonsheet-cli: %s\n",
      std::string(Say("cannot write to standard output", "표준 출력에 쓸 수 없습니다")).c_str());
  return kExitNotWritten;
}

int RunCommand(const moonsheet::cli::CommandLine& line) {
  switch (line.action) {
    case moonsheet::cli::Action::ShowHelp:
      std::fputs(moonsheet::cli::UsageText(RunLanguage()).c_str(), stdout);
      return kExitWritten;
    case moonsheet::cli::Action::ShowVersion:
      std::fputs("moonsheet-cli " MOONSHEET_VERSION "\n", stdout);
      return kExitWritten;
    case moonsheet::cli::Action::Invalid:
      // One line on what is wrong and one on where to read more: a typo
      // should not bury its own message under the whole help.
      std::fprintf(stderr, "moonsheet-cli: %s\n%s\n",
                   moonsheet::cli::ErrorText(line, RunLanguage()).c_str(),
                   std::string(moonsheet::cli::SeeHelpText(RunLanguage())).c_str());
      return kExitUsage;
    case moonsheet::cli::Action::Generate:
    case moonsheet::cli::Action::Convert:
    case moonsheet::cli::Action::Compare:
    case moonsheet::cli::Action::Today:
      break;
  }
  // An interrupted run leaves no half-written temporary file behind.
  moonsheet::platform::RemoveTemporaryFileOnSignals();
  try {
    if (line.action == moonsheet::cli::Action::Convert) {
      return Convert(line);
    }
    if (line.action == moonsheet::cli::Action::Compare) {
      return Compare(line);
    }
    if (line.action == moonsheet::cli::Action::Today) {
      return ShowToday(line);
    }
    return Generate(line);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "moonsheet-cli: %s\n", error.what());
    return kExitNotWritten;
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything is opened: no file may take the number of a closed stream.
  const bool outputOpen = moonsheet::platform::ReserveStandardStreams();
#ifdef _WIN32
  const Utf8Console console;
#endif
#ifdef _WIN32
  const std::vector<std::string> utf8Arguments = Utf8Arguments(argc, argv);
  const std::vector<std::string_view> arguments(utf8Arguments.begin(), utf8Arguments.end());
#else
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
#endif
  const moonsheet::cli::CommandLine line = moonsheet::cli::ParseCommandLine(arguments);
  const int status = RunCommand(line);
  // A failed output is a failure, whatever else went right; an exit status
  // that is already a failure stays as it is.
  const int outputStatus = CheckStandardOutput(status, outputOpen);
  return status == kExitWritten ? outputStatus : status;
}
