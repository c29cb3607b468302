// SPDX-License-Identifier: MIT
// The file of the years, with the progress bar on a terminal.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "calendar/library_binding.h"
#include "calendar/official_source.h"
#include "cli/command_support.h"
#include "cli/commands.h"
#include "cli/progress_bar.h"
#include "generate/file_choices.h"
#include "generate/generate_calendar.h"
#include "text/text_reading.h"

namespace moonsheet::cli {
namespace {

// Ranges shorter than this finish too soon for a progress bar to help.
constexpr int64_t kProgressBarMinYears = 50;

// After a file of the model: one line on standard error with the number of
// days of the years that the official calendar also serves whose lunar dates
// differ, when the build carries the official calendar. Nothing when none do.
void NoteWhereTheModelDiffers(const CommandLine& line) {
  int exitStatus = kExitWritten;
  const std::unique_ptr<LunarCalendar> official = MakeOfficialCalendar(line.choices.threads);
  if (!official) {
    return;
  }
  const int32_t first = std::max(line.startYear, official->FirstYear());
  const int32_t last = std::min(line.endYear, official->LastYear());
  if (first > last) {
    return;
  }
  const auto model = OpenCalendar(CalendarKind::Model, line.choices.threads, exitStatus);
  if (!model) {
    return;
  }
  const CalendarComparison comparison = CompareCalendars(*model, "", *official, "", first, last);
  if (comparison.differingDays == 0) {
    return;
  }
  const std::string note = FormatText(
      Texts().modelDiffers,
      {std::to_string(first), std::to_string(last), std::to_string(comparison.differingDays)});
  std::fprintf(stderr, "%s\n", note.c_str());
}

}  // namespace

int RunGenerate(const CommandLine& line) {
  std::optional<FileChoices> choices = ReadFileChoices(line);
  if (!choices) {
    return kExitUsage;
  }
  GenerateOptions options = OptionsForFileChoices(std::move(*choices));
  options.language = RunLanguage();
  // The calendar is never switched without being asked: years the official
  // calendar (the default) does not serve are refused with one line that
  // names the model's option.
  options.rangeWording = RangeWording::CommandLine;
  // Chosen here, so that the messages below can name the file that was tried.
  options.libraryPath = DefaultLibraryPath();
  options.strict = line.strict;
  options.yearsPerFile = line.yearsPerFile;
  options.outputFile = PathFromUtf8(line.outputFile);
  for (const FamilyEntry& entry : line.family) {
    if (entry.form == FamilyEntryForm::File) {
      options.inputFiles.push_back(PathFromUtf8(entry.text));
    }
  }

  std::optional<ProgressBar> bar;
  const int64_t years = int64_t{line.endYear} - line.startYear + 1;
  if (years >= kProgressBarMinYears && IsTerminal(stderr)) {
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
  const GenerateOutcome outcome =
      GenerateCalendar(line.startYear, line.endYear, showMessage, options);
  if (bar) {
    bar->Clear();
  }
  // The command's own text names the library by its Windows file name; on
  // stderr the file that was tried.
  const std::string library = options.libraryPath.empty()
                                  ? std::string("(the program's own path is unknown)")
                                  : Utf8(options.libraryPath);
  if (outcome == GenerateOutcome::LibraryNotLoaded) {
    std::fprintf(stderr, "moonsheet-cli: %s %s\n",
                 std::string(Say("cannot load the conversion library",
                                 "변환 라이브러리를 불러올 수 없습니다:"))
                     .c_str(),
                 library.c_str());
  }
  if (outcome == GenerateOutcome::ExportMissing) {
    // The command itself shows nothing more in this case.
    std::fprintf(
        stderr, "moonsheet-cli: %s %s %s\n",
        std::string(Say("the conversion library", "변환 라이브러리")).c_str(), library.c_str(),
        std::string(Say("does not export SolarToLunar", "에 SolarToLunar가 없습니다")).c_str());
  }
  if (outcome == GenerateOutcome::Written && options.choices.calendar == CalendarKind::Model) {
    NoteWhereTheModelDiffers(line);
  }
  switch (outcome) {
    case GenerateOutcome::Written:
      return kExitWritten;
    case GenerateOutcome::BeforeYearOne:
    case GenerateOutcome::OutsideCalendar:
    case GenerateOutcome::YearOutsideCalendar:
      return kExitUsage;  // a range this file cannot have
    case GenerateOutcome::TargetIsInput:
    case GenerateOutcome::TargetNotAFile:
      return kExitUsage;  // a target that is no place for this file
    default:
      return kExitNotWritten;
  }
}

}  // namespace moonsheet::cli
