// SPDX-License-Identifier: MIT
#include "cli/command_support.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <variant>

#include "calendar/library_binding.h"
#include "calendar/model_calendar.h"
#include "calendar/official_source.h"
#include "generate/file_choices.h"
#include "platform/standard_streams.h"
#include "text/language.h"
#include "text/safe_text.h"
#include "text/text_reading.h"

namespace moonsheet::cli {

// Helpers that the commands call for language, messages, calendars and today's date. RunLanguage
// decides between English and Korean, and Texts, Say, ReadFileChoices and Converter take their
// language from it. The helpers that can fail report the problem themselves and hand back an empty
// optional or a null pointer, so a command only has to choose its exit status and return.
Language RunLanguage() {
  // Asked once, on the first call, and kept for the process; the locale variables below are read
  // again on each call.
  static const bool terminalsTakeUtf8 = platform::TerminalsTakeUtf8();
  if (!terminalsTakeUtf8) {
    return Language::English;
  }
  return LanguageFromLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

const CommandTexts& Texts() { return TextsFor(RunLanguage()); }

std::string_view Say(std::string_view english, std::string_view korean) {
  return RunLanguage() == Language::English ? english : korean;
}

// Write results are not checked here: main flushes standard output at the end and turns an error
// there into a failing status.
void PrintLine(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  std::fputc('\n', stdout);
}

void ReportError(const std::string& text) {
  // The text is an argument, not the format, so a percent sign in a user's input prints as it is.
  std::fprintf(stderr, "moonsheet-cli: %s\n", text.c_str());
}

std::string Utf8(const std::filesystem::path& path) {
  // u8string gives char8_t in C++20, a type of its own; the copy changes the type and keeps the
  // bytes.
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::optional<FileChoices> ReadFileChoices(const CommandLine& line) {
  auto read = FileChoicesOf(line, RunLanguage());
  if (const auto* problem = std::get_if<ChoiceProblem>(&read)) {
    ReportError(problem->message);
    return std::nullopt;
  }
  return std::get<FileChoices>(std::move(read));
}

std::unique_ptr<LunarCalendar> OpenCalendar(CalendarKind calendar, unsigned threads,
                                            int& exitStatus) {
  // exitStatus stays untouched on this path, so RunCompare and RunConvert set it to kExitUsage
  // before calling.
  if (calendar == CalendarKind::Official) {
    return MakeOfficialCalendar(threads);
  }
  const std::filesystem::path library = DefaultLibraryPath();
  const SelendayBinding binding = BindSolarToLunar(library);
  if (binding.result != BindingResult::Bound) {
    PrintLine(std::string(Texts().libraryNotLoaded));
    ReportError(std::string(Say("cannot load the conversion library",
                                "변환 라이브러리를 불러올 수 없습니다:")) +
                " " + Utf8(library));
    exitStatus = kExitNotWritten;
    return nullptr;
  }
  return std::make_unique<ModelCalendar>(binding.solarToLunar, threads);
}

DateConverter Converter(const LunarCalendar& calendar, CalendarKind kind) {
  // The Korean texts name the calendars by their labels.
  const bool official = kind == CalendarKind::Official;
  return DateConverter(
      calendar,
      std::string(Say(official ? kEnglishOfficialConversionName : kEnglishModelConversionName,
                      CalendarLabel(kind))),
      RunLanguage());
}

std::optional<SolarDate> Today(const CommandLine& line) {
  if (!line.today.empty()) {
    // A date that does not parse is returned empty below; it does not fall back to the clock.
    const std::optional<SolarDate> date = ParseSolarDate(line.today);
    if (!date) {
      ReportError(std::string(Say("--today takes a date, YYYY-MM-DD:",
                                  "--today에는 날짜(YYYY-MM-DD)를 씁니다:")) +
                  " " + SafeText(line.today));
    }
    return date;
  }
  const std::time_t now = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  // The two functions take their arguments in opposite order and signal success differently: zero
  // here, a non-null pointer for localtime_r.
  const bool read = localtime_s(&local, &now) == 0;
#else
  const bool read = localtime_r(&now, &local) != nullptr;
#endif
  if (!read) {
    ReportError(std::string(Say("the local date cannot be read", "오늘 날짜를 읽을 수 없습니다")));
    return std::nullopt;
  }
  constexpr int kTmYearBase = 1900;  // tm_year counts from 1900, tm_mon from 0
  // For example, tm_year 125, tm_mon 0 and tm_mday 9 give 2025, 1, 9.
  return SolarDate{local.tm_year + kTmYearBase, static_cast<int16_t>(local.tm_mon + 1),
                   static_cast<int16_t>(local.tm_mday)};
}

}  // namespace moonsheet::cli
