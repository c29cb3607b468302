// SPDX-License-Identifier: MIT
// The generate command's run: the checks of its years, family and files,
// then the writer of its kind of file (file_writers.h).
#include "generate/generate_calendar.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "calendar/library_binding.h"
#include "calendar/model_calendar.h"
#include "calendar_tables/calendar_limits.h"
#include "generate/file_writers.h"
#include "generate/message_texts.h"
#include "generate/year_range.h"

namespace moonsheet {

// Takes one request from its refusals to a finished run. GenerateCalendarWith turns down bad years
// and targets before any file is opened, then hands over to one of three writers, and the writer's
// outcome becomes its own. The small functions above it are shared with WriteLunarFiles: both
// sides split the years with FileRanges, so the files checked are the files written.
// WantsValidFile decides both the refusal of early years and the choice of the model's writer, so
// the two cannot disagree.
bool WantsValidFile(const GenerateOptions& options) {
  const FamilyDayOptions& family = options.choices.family;
  return options.choices.calendar == CalendarKind::Official || options.strict ||
         family.anniversariesGiven || !family.anniversaries.empty() || family.holidays ||
         family.terms || family.markLeap || !family.dayMarkers.IsDefault();
}

// An empty std::function throws when called, so it is tested first. The answer is not remembered:
// WriteLunarFiles asks once to leave its loop and again before Commit, so the callback must keep
// returning true once it has.
bool CancelRequested(const GenerateOptions& options) {
  return options.cancelRequested && options.cancelRequested();
}

// Only reports the stop. The file is dropped because the caller returns without committing it.
GenerateOutcome Cancel(const MessageSink& showMessage, const GenerateOptions& options) {
  showMessage(std::string(TextsFor(options.language).cancelled));
  return GenerateOutcome::Cancelled;
}

// Closed, consecutive ranges in rising order: 2000 to 2024 by 10 gives 2000-2009, 2010-2019 and
// 2020-2024. A start after the end gives none.
std::vector<std::pair<int32_t, int32_t>> FileRanges(int32_t startYear, int32_t endYear,
                                                    int32_t yearsPerFile) {
  std::vector<std::pair<int32_t, int32_t>> ranges;
  // Zero or a negative count means one file. The 64-bit sum keeps the width of a very wide range
  // from overflowing.
  const int64_t step = yearsPerFile > 0 ? yearsPerFile : int64_t{endYear} - startYear + 1;
  // The counter is 64-bit too, because the last step goes past endYear.
  for (int64_t first = startYear; first <= endYear; first += step) {
    ranges.emplace_back(static_cast<int32_t>(first),
                        static_cast<int32_t>(std::min<int64_t>(first + step - 1, endYear)));
  }
  return ranges;
}

// The caller's opener gets the bare file name, not the path. The result may be null, which
// WriteLunarFiles reports as WriteFailed.
std::unique_ptr<OutputFile> OpenOutput(const GenerateHost& host, const GenerateOptions& options,
                                       const std::filesystem::path& path,
                                       const std::string& fileName) {
  if (options.openFile) {
    return options.openFile(fileName);
  }
  return host.openDiskFile != nullptr ? host.openDiskFile(path) : nullptr;
}

GenerateOutcome GenerateCalendarWith(const GenerateHost& host, int32_t startYear, int32_t endYear,
                                     const MessageSink& showMessage,
                                     const GenerateOptions& options) {
  if (const std::optional<YearRangeProblem> problem = CheckYearRange(
          options.choices.calendar, startYear, endYear, options.language, options.rangeWording)) {
    showMessage(problem->message);
    return problem->outcome;
  }
  // The start is the lowest year, so testing it covers the range. A plain model file passes with
  // earlier years; asking for terms, for example, makes the same years refused.
  if (options.choices.calendar == CalendarKind::Model && WantsValidFile(options) &&
      startYear < ModelCalendar::kFirstYear) {
    // iCalendar dates have four-digit years from 1 on.
    showMessage(FormatYearsText(TextsFor(options.language).beforeYearOne, startYear, endYear));
    return GenerateOutcome::BeforeYearOne;
  }
  // A year of birth or death counts in the calendar's own years.
  const calendar_tables::CalendarLimits limits =
      calendar_tables::LimitsOf(options.choices.calendar);
  const int32_t calendarFirst = limits.firstYear;
  const int32_t calendarLast = limits.lastYear;
  if (const std::optional<int32_t> outside =
          FirstYearOutside(options.choices.family.anniversaries, calendarFirst, calendarLast)) {
    // The arguments follow the pattern's order: the offending year, then the calendar's first and
    // last.
    showMessage(FormatText(
        TextsFor(options.language).yearOutsideCalendar,
        {std::to_string(*outside), std::to_string(calendarFirst), std::to_string(calendarLast)}));
    return GenerateOutcome::YearOutsideCalendar;
  }
  showMessage(FormatYearsText(TextsFor(options.language).progress, startYear, endYear));
  // Every file of the run is checked before the first is written, so that a
  // refused one leaves all of them as they were. Files the caller opens
  // (in memory) have nothing on the disk to check.
  if (!options.openFile) {
    std::vector<std::filesystem::path> inputs = options.inputFiles;
    // The library counts as an input unless the model is linked in, even for the official
    // calendar, which does not bind it below.
    if (options.solarToLunar == nullptr) {
      inputs.push_back(!options.libraryPath.empty()         ? options.libraryPath
                       : host.defaultLibraryPath != nullptr ? host.defaultLibraryPath()
                                                            : std::filesystem::path());
    }
    for (const auto& [first, last] : FileRanges(startYear, endYear, options.yearsPerFile)) {
      const auto [path, fileName] = TargetOf(options, first, last);
      // A host without a disk check counts as not writable, so the run ends here with WriteFailed.
      const TargetCheck check =
          host.checkTarget == nullptr ? TargetCheck::NotWritable : host.checkTarget(path, inputs);
      if (check == TargetCheck::AnInput) {
        showMessage(FormatText(TextsFor(options.language).targetIsInput, {fileName}));
        return GenerateOutcome::TargetIsInput;
      }
      if (check == TargetCheck::NotAFile) {
        showMessage(FormatText(TextsFor(options.language).targetNotAFile, {fileName}));
        return GenerateOutcome::TargetNotAFile;
      }
      // Tested as anything but Writable, so a value added to TargetCheck later would refuse the
      // file, not let it through.
      if (check != TargetCheck::Writable) {
        showMessage(FormatText(TextsFor(options.language).writeFailed, {fileName}));
        return GenerateOutcome::WriteFailed;
      }
    }
  }

  // Returns before the binding below, so an official file does not depend on Selenday being
  // present.
  if (options.choices.calendar == CalendarKind::Official) {
    return WriteOfficialFiles(host, startYear, endYear, showMessage, options);
  }
  // Starts as bound to the linked-in function; when that is null, the next step replaces the whole
  // binding.
  SelendayBinding binding{BindingResult::Bound, options.solarToLunar};
  if (options.solarToLunar == nullptr) {
    // With no path in the options the host's default is bound, so a host supplies bindLibrary and
    // defaultLibraryPath together.
    binding = host.bindLibrary == nullptr   ? SelendayBinding{}
              : options.libraryPath.empty() ? host.bindLibrary(host.defaultLibraryPath())
                                            : host.bindLibrary(options.libraryPath);
  }
  if (binding.result == BindingResult::NotLoaded) {
    showMessage(std::string(TextsFor(options.language).libraryNotLoaded));
    return GenerateOutcome::LibraryNotLoaded;
  }
  if (binding.result == BindingResult::ExportMissing) {
    // No text is shown here, so the progress text remains the last one the sink received.
    return GenerateOutcome::ExportMissing;
  }
  if (WantsValidFile(options)) {
    return WriteValidModelFiles(host, binding.solarToLunar, startYear, endYear, showMessage,
                                options);
  }
  return WritePlainFiles(host, binding.solarToLunar, startYear, endYear, showMessage, options);
}

}  // namespace moonsheet
