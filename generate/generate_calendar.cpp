// SPDX-License-Identifier: MIT
#include "generate/generate_calendar.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "calendar/library_binding.h"
#include "calendar/model_calendar.h"
#include "calendar/official_source.h"
#include "calendar/year_conversion.h"
#include "calendar/year_table.h"
#include "generate/message_texts.h"
#include "ical/calendar_events.h"
#include "ical/ical_writer.h"
#include "ical/lunar_file.h"
#include "text/path_text.h"
#include "text/safe_text.h"

namespace moonsheet {
namespace {

// The years the command accepts, for the first and the last year alike.
constexpr int32_t kEarliestYear = -2085;
constexpr int32_t kLatestYear = 2298;

bool IsAcceptedYear(int32_t year) { return year >= kEarliestYear && year <= kLatestYear; }

// The file name is UTF-8; the path converts it to the file system's encoding
// (wide characters on Windows).
std::filesystem::path PathFromUtf8(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

// Adds an item to a list of a file name, after a hyphen unless it is the first.
void AppendListItem(std::string& list, std::string_view item) {
  if (!list.empty()) {
    list += '-';
  }
  list += item;
}

// Where a file of the years goes, and its name as the messages show it.
struct FileTarget {
  std::filesystem::path path;
  std::string shownName;  // UTF-8
};

FileTarget TargetOf(const GenerateOptions& options, int32_t first, int32_t last) {
  if (!options.outputFile.empty()) {
    return {options.outputFile, options.fullPathInMessages ? FullPathText(options.outputFile)
                                                           : ShownPathText(options.outputFile)};
  }
  std::string name = FileNameFor(options, first, last);
  std::filesystem::path path = options.outputDirectory / PathFromUtf8(name);
  if (options.fullPathInMessages) {
    name = FullPathText(path);
  }
  return {std::move(path), std::move(name)};
}

bool CancelRequested(const GenerateOptions& options) {
  return options.cancelRequested && options.cancelRequested();
}

// Ends a run that was asked to stop: its file was not committed.
GenerateOutcome Cancel(const MessageSink& showMessage, const GenerateOptions& options) {
  showMessage(std::string(TextsFor(options.language).cancelled));
  return GenerateOutcome::Cancelled;
}

// The output of the file named fileName, as the options ask (the caller's
// opener, else the host's disk); null when it cannot be created.
std::unique_ptr<OutputFile> OpenOutput(const GenerateHost& host, const GenerateOptions& options,
                                       const std::filesystem::path& path,
                                       const std::string& fileName) {
  if (options.openFile) {
    return options.openFile(fileName);
  }
  return host.openDiskFile != nullptr ? host.openDiskFile(path) : nullptr;
}

// Joins the converted years in order in the year table and writes the events
// of each. A day whose long-month flag the library left unwritten takes the
// flag of the day before it, which for the command's first day is 0.
class CalendarYearWriter {
 public:
  explicit CalendarYearWriter(IcalWriter& writer) : writer_(writer) { ClearYearTable(*table_); }

  void Write(const ConvertedYear& year) {
    for (std::size_t i = 0; i < year.dayCount; ++i) {
      const ConvertedDay& day = year.days[i];
      LunarOutputs lunar = day.lunar;
      if (!day.longMonthWritten) {
        lunar.longMonth = previousLongMonth_;
      }
      previousLongMonth_ = lunar.longMonth;
      AppendDay(*table_, MakeDayRecord(year.year, day.month, day.day, lunar));
    }
    WriteYearEvents(writer_, *table_);
    ResetLunarDays(*table_);
  }

 private:
  IcalWriter& writer_;
  std::unique_ptr<YearTable> table_ = std::make_unique<YearTable>();
  uint8_t previousLongMonth_ = 0;
};

// The DTSTAMP of the file's events: the options' fixed time, else now.
std::chrono::sys_seconds StampOf(const GenerateOptions& options) {
  if (options.timestamp) {
    return *options.timestamp;
  }
  return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
}

// The years of each file: the whole range, or pieces of yearsPerFile years.
std::vector<std::pair<int32_t, int32_t>> FileRanges(int32_t startYear, int32_t endYear,
                                                    int32_t yearsPerFile) {
  std::vector<std::pair<int32_t, int32_t>> ranges;
  const int64_t step = yearsPerFile > 0 ? yearsPerFile : int64_t{endYear} - startYear + 1;
  for (int64_t first = startYear; first <= endYear; first += step) {
    ranges.emplace_back(static_cast<int32_t>(first),
                        static_cast<int32_t>(std::min<int64_t>(first + step - 1, endYear)));
  }
  return ranges;
}

// The plain file of the years, from the library's day-by-day answers.
GenerateOutcome WritePlainFile(const GenerateHost& host, SolarToLunarFunction solarToLunar,
                               int32_t startYear, int32_t endYear, const MessageSink& showMessage,
                               const GenerateOptions& options,
                               const std::function<void(int32_t yearDone)>& yearDone) {
  const auto [path, fileName] = TargetOf(options, startYear, endYear);
  const std::unique_ptr<OutputFile> file = OpenOutput(host, options, path, fileName);
  if (!file) {
    showMessage(FormatText(TextsFor(options.language).writeFailed, {fileName}));
    return GenerateOutcome::WriteFailed;
  }

  IcalWriter writer(file->Stream());
  WriteCalendarBegin(writer);
  CalendarYearWriter years(writer);
  const bool converted = ConvertYears(solarToLunar, startYear, endYear, options.threads,
                                      [&](const ConvertedYear& year) {
                                        years.Write(year);
                                        yearDone(year.year);
                                        // A file that already failed or was
                                        // cancelled is not finished.
                                        return file->Good() && !CancelRequested(options);
                                      });
  if (CancelRequested(options)) {
    return Cancel(showMessage, options);
  }
  if (converted) {
    WriteCalendarEnd(writer);
  }
  if (!converted || !file->Commit()) {
    showMessage(FormatText(TextsFor(options.language).writeFailed, {fileName}));
    return GenerateOutcome::WriteFailed;
  }
  showMessage(FormatText(TextsFor(options.language).done, {fileName}));
  return GenerateOutcome::Written;
}

// Solar years whose events are made and written at a time (see
// WriteLunarFiles): memory holds the events of these years at most.
constexpr int32_t kEventPieceYears = 1;

bool EarlierDay(const DayEvent& a, const DayEvent& b) { return a.day < b.day; }

// The months of the lunar years from firstYear to lastYear, as months has them.
std::vector<LunarMonthSpan> MonthsOfLunarYears(const std::vector<LunarMonthSpan>& months,
                                               int32_t firstYear, int32_t lastYear) {
  std::vector<LunarMonthSpan> ofYears;
  std::copy_if(months.begin(), months.end(), std::back_inserter(ofYears),
               [&](const LunarMonthSpan& month) {
                 return month.lunarYear >= firstYear && month.lunarYear <= lastYear;
               });
  return ofYears;
}

// A valid file, or a file of the official calendar: the day markers and the
// family days from the calendar's months, one file per range of years.
// months cover the years; dayMarkers are the day markers of the years.
GenerateOutcome WriteLunarFiles(const GenerateHost& host, const LunarCalendar& calendar,
                                const std::vector<LunarMonthSpan>& months,
                                std::vector<DayEvent> dayMarkers, int32_t startYear,
                                int32_t endYear, const MessageSink& showMessage,
                                const GenerateOptions& options) {
  std::vector<SolarTermDay> terms;
  if (options.family.holidays || options.family.terms) {
    for (int32_t year = startYear; year <= endYear; ++year) {
      const std::vector<SolarTermDay> ofYear = calendar.TermsOfYear(year);
      terms.insert(terms.end(), ofYear.begin(), ofYear.end());
    }
  }
  FamilyDayOptions family = options.family;
  family.calendarLabel =
      options.calendar == CalendarKind::Official ? kOfficialCalendarLabel : kModelCalendarLabel;
  // Taken piece by piece below; the order within a day stays as given.
  if (!std::is_sorted(dayMarkers.begin(), dayMarkers.end(), EarlierDay)) {
    std::stable_sort(dayMarkers.begin(), dayMarkers.end(), EarlierDay);
  }

  LunarFileStyle style;
  if (WantsValidFile(options)) {
    style.valid = ValidFileProperties{
        UtcTimestamp(StampOf(options)),
        !options.calendarName.empty() ? options.calendarName : CalendarNameFor(options),
        options.refreshInterval};
  }
  const int64_t yearsTotal = int64_t{endYear} - startYear + 1;
  for (const auto& [first, last] : FileRanges(startYear, endYear, options.yearsPerFile)) {
    const auto [path, fileName] = TargetOf(options, first, last);
    const std::unique_ptr<OutputFile> file = OpenOutput(host, options, path, fileName);
    if (!file) {
      showMessage(FormatText(TextsFor(options.language).writeFailed, {fileName}));
      return GenerateOutcome::WriteFailed;
    }
    IcalWriter writer(file->Stream(), style.valid ? LineFolding::Fold : LineFolding::None);
    // The events are made and written a piece of years at a time, so that
    // memory holds one piece's events, whatever the size of the file.
    WriteLunarFileBegin(writer, style);
    for (int64_t pieceFirst = first; pieceFirst <= last; pieceFirst += kEventPieceYears) {
      const auto pieceLast =
          static_cast<int32_t>(std::min<int64_t>(pieceFirst + kEventPieceYears - 1, last));
      const int64_t firstDay = DaysFromCivil(pieceFirst, 1, 1);
      const int64_t endDay = DaysFromCivil(int64_t{pieceLast} + 1, 1, 1);
      const auto inPiece = [&](int64_t day) { return day >= firstDay && day < endDay; };
      std::vector<SolarTermDay> pieceTerms;
      std::copy_if(terms.begin(), terms.end(), std::back_inserter(pieceTerms),
                   [&](const SolarTermDay& term) { return inPiece(DayNumber(term.day)); });
      const auto markersBegin =
          std::lower_bound(dayMarkers.begin(), dayMarkers.end(), firstDay,
                           [](const DayEvent& event, int64_t day) { return event.day < day; });
      const auto markersEnd =
          std::lower_bound(markersBegin, dayMarkers.end(), endDay,
                           [](const DayEvent& event, int64_t day) { return event.day < day; });
      // An event of a day of the piece belongs to the lunar year of that day
      // or the one before; the one after is taken too, for good measure.
      const std::vector<DayEvent> events = LunarFileEvents(
          MonthsOfLunarYears(months, static_cast<int32_t>(pieceFirst) - 1, pieceLast + 1),
          pieceTerms,
          std::vector<DayEvent>(std::make_move_iterator(markersBegin),
                                std::make_move_iterator(markersEnd)),
          static_cast<int32_t>(pieceFirst), pieceLast, family);
      WriteLunarFileEvents(writer, events, firstDay, endDay - 1, style);
      if (CancelRequested(options) || !file->Good()) {
        break;
      }
    }
    WriteLunarFileEnd(writer);
    if (CancelRequested(options)) {
      return Cancel(showMessage, options);
    }
    if (!file->Commit()) {
      showMessage(FormatText(TextsFor(options.language).writeFailed, {fileName}));
      return GenerateOutcome::WriteFailed;
    }
    if (options.progress) {
      options.progress(int64_t{last} - startYear + 1, yearsTotal);
    }
    showMessage(FormatText(TextsFor(options.language).done, {fileName}));
  }
  return GenerateOutcome::Written;
}

}  // namespace

bool WantsValidFile(const GenerateOptions& options) {
  const FamilyDayOptions& family = options.family;
  return options.calendar == CalendarKind::Official || options.strict ||
         family.anniversariesGiven || !family.anniversaries.empty() || family.holidays ||
         family.terms || family.markLeap || !family.dayMarkers.IsDefault();
}

std::string FileNameFor(const GenerateOptions& options, int32_t firstYear, int32_t lastYear) {
  std::string name = FormatYearsText(kFileNamePattern, firstYear, lastYear);
  const FamilyDayOptions& family = options.family;
  std::string parts;
  if (family.anniversariesGiven || !family.anniversaries.empty()) {
    parts += kFamilyNamePart;
  }
  if (family.holidays) {
    parts += kHolidaysNamePart;
  }
  if (family.terms) {
    parts += kTermsNamePart;
  }
  if (!family.dayMarkers.IsDefault()) {
    parts += kDaysNamePart;
    const DayMarkerChoice& days = family.dayMarkers;
    if (days.days == 0 && !days.lastDay) {
      parts += kNoDaysNamePart;
    }
    std::string list;
    for (uint32_t day = 1; day <= kLongestLunarMonth; ++day) {
      if (((days.days >> day) & 1U) != 0) {
        AppendListItem(list, std::to_string(day));
      }
    }
    if (days.lastDay) {
      AppendListItem(list, kLastDayNamePart);
    }
    parts += list;
  }
  name.insert(name.size() - kFileNameExtension.size(), parts);
  return name;
}

std::string CalendarNameFor(const GenerateOptions& options) {
  const FamilyDayOptions& family = options.family;
  std::vector<std::string_view> parts;
  if (family.anniversariesGiven || !family.anniversaries.empty()) {
    parts.push_back(kFamilyCalendarPart);
  }
  if (family.holidays) {
    parts.push_back(kHolidaysCalendarPart);
  }
  if (family.terms) {
    parts.push_back(kTermsCalendarPart);
  }
  if (family.dayMarkers.days != 0 || family.dayMarkers.lastDay) {
    parts.push_back(kDaysCalendarPart);
  }
  std::string name;
  if (parts.empty()) {
    name = kEmptyCalendarName;
  } else if (parts.size() == 1 && parts.front() == kFamilyCalendarPart) {
    name = kFamilyOnlyCalendarName;
  } else if (parts.size() == 1 && parts.front() == kHolidaysCalendarPart) {
    name = kHolidaysOnlyCalendarName;
  } else {
    for (const std::string_view part : parts) {
      name += name.empty() ? "" : kCalendarPartSeparator;
      name += part;
    }
  }
  if (options.calendar == CalendarKind::Model) {
    name += kModelCalendarSuffix;
  }
  return name;
}

std::string FullFilePathFor(const GenerateOptions& options, int32_t firstYear, int32_t lastYear) {
  GenerateOptions named = options;
  named.fullPathInMessages = true;
  return TargetOf(named, firstYear, lastYear).shownName;
}

GenerateOutcome GenerateCalendarWith(const GenerateHost& host, int32_t startYear, int32_t endYear,
                                     const MessageSink& showMessage,
                                     const GenerateOptions& options) {
  if (startYear > endYear) {
    showMessage(FormatYearsText(TextsFor(options.language).firstAfterLast, startYear, endYear));
    return GenerateOutcome::FirstAfterLast;
  }
  const bool official = options.calendar == CalendarKind::Official;
  // The official calendar's own range comes first, so that its years are
  // refused with its own text.
  if (!official && (!IsAcceptedYear(startYear) || !IsAcceptedYear(endYear))) {
    showMessage(FormatYearsText(TextsFor(options.language).outOfRange, startYear, endYear));
    return GenerateOutcome::OutOfRange;
  }
  std::unique_ptr<LunarCalendar> officialCalendar;
  if (official) {
    officialCalendar = MakeOfficialCalendar(options.threads);
    if (startYear < officialCalendar->FirstYear() || endYear > officialCalendar->LastYear()) {
      showMessage(FormatYearsText(TextsFor(options.language).officialRange, startYear, endYear));
      return GenerateOutcome::OutsideCalendar;
    }
  } else if (WantsValidFile(options) && startYear < ModelCalendar::kFirstYear) {
    // iCalendar dates have four-digit years from 1 on.
    showMessage(FormatYearsText(TextsFor(options.language).beforeYearOne, startYear, endYear));
    return GenerateOutcome::BeforeYearOne;
  }
  // A year of birth or death counts in the calendar's own years.
  const int32_t calendarFirst = official ? officialCalendar->FirstYear() : kEarliestYear;
  const int32_t calendarLast = official ? officialCalendar->LastYear() : kLatestYear;
  if (const std::optional<int32_t> outside =
          FirstYearOutside(options.family.anniversaries, calendarFirst, calendarLast)) {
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
    if (options.solarToLunar == nullptr) {
      inputs.push_back(!options.libraryPath.empty()         ? options.libraryPath
                       : host.defaultLibraryPath != nullptr ? host.defaultLibraryPath()
                                                            : std::filesystem::path());
    }
    for (const auto& [first, last] : FileRanges(startYear, endYear, options.yearsPerFile)) {
      const auto [path, fileName] = TargetOf(options, first, last);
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
      if (check != TargetCheck::Writable) {
        showMessage(FormatText(TextsFor(options.language).writeFailed, {fileName}));
        return GenerateOutcome::WriteFailed;
      }
    }
  }

  // The files of a valid or official range are made one at a time, each from
  // the months of its own years, so that memory holds one file's events at
  // most, however long the range.
  const int64_t yearsTotal = int64_t{endYear} - startYear + 1;
  GenerateOptions pieceOptions = options;
  pieceOptions.yearsPerFile = 0;
  if (official) {
    for (const auto& [first, last] : FileRanges(startYear, endYear, options.yearsPerFile)) {
      pieceOptions.progress = [&options, &startYear, &yearsTotal, first = first](int64_t done,
                                                                                 int64_t) {
        if (options.progress) {
          options.progress(int64_t{first} - startYear + done, yearsTotal);
        }
      };
      const std::vector<LunarMonthSpan> months = officialCalendar->MonthsCovering(first, last);
      const GenerateOutcome outcome =
          WriteLunarFiles(host, *officialCalendar, months,
                          DayMarkersOfMonths(months, first, last, options.family.markLeap,
                                             options.family.dayMarkers),
                          first, last, showMessage, pieceOptions);
      if (outcome != GenerateOutcome::Written) {
        return outcome;
      }
    }
    return GenerateOutcome::Written;
  }
  SelendayBinding binding{BindingResult::Bound, options.solarToLunar};
  if (options.solarToLunar == nullptr) {
    binding = host.bindLibrary == nullptr   ? SelendayBinding{}
              : options.libraryPath.empty() ? host.bindLibrary(host.defaultLibraryPath())
                                            : host.bindLibrary(options.libraryPath);
  }
  if (binding.result == BindingResult::NotLoaded) {
    showMessage(std::string(TextsFor(options.language).libraryNotLoaded));
    return GenerateOutcome::LibraryNotLoaded;
  }
  if (binding.result == BindingResult::ExportMissing) {
    return GenerateOutcome::ExportMissing;
  }
  if (WantsValidFile(options)) {
    const ModelCalendar model(binding.solarToLunar, options.threads);
    // The conversion reports the years done.
    pieceOptions.progress = nullptr;
    for (const auto& [first, last] : FileRanges(startYear, endYear, options.yearsPerFile)) {
      // The model's day markers are the library's own answers, day by day,
      // as in the plain file.
      std::vector<MarkedDay> markedDays;
      const std::vector<LunarMonthSpan> months = model.MonthsAndMarkedDays(
          first, last, markedDays,
          [&](int32_t year) {
            if (options.progress) {
              options.progress(int64_t{year} - startYear + 1, yearsTotal);
            }
          },
          [&options] { return CancelRequested(options); });
      if (CancelRequested(options)) {
        return Cancel(showMessage, options);
      }
      // Other days than the default set come from the months, which are the
      // library's answers too.
      std::vector<DayEvent> dayMarkers =
          options.family.dayMarkers.IsDefault()
              ? DayMarkersOfDays(markedDays, options.family.markLeap)
              : DayMarkersOfMonths(months, first, last, options.family.markLeap,
                                   options.family.dayMarkers);
      const GenerateOutcome outcome = WriteLunarFiles(host, model, months, std::move(dayMarkers),
                                                      first, last, showMessage, pieceOptions);
      if (outcome != GenerateOutcome::Written) {
        return outcome;
      }
    }
    return GenerateOutcome::Written;
  }

  const auto yearDone = [&](int32_t year) {
    if (options.progress) {
      options.progress(int64_t{year} - startYear + 1, yearsTotal);
    }
  };
  for (const auto& [first, last] : FileRanges(startYear, endYear, options.yearsPerFile)) {
    const GenerateOutcome outcome =
        WritePlainFile(host, binding.solarToLunar, first, last, showMessage, options, yearDone);
    if (outcome != GenerateOutcome::Written) {
      return outcome;
    }
  }
  return GenerateOutcome::Written;
}

}  // namespace moonsheet
