// SPDX-License-Identifier: MIT
// A file of lunar months, valid or of the official calendar: its day markers,
// holidays, terms and family days, written a piece of years at a time.
#include <algorithm>
#include <chrono>
#include <iterator>
#include <memory>
#include <utility>

#include "generate/file_choices.h"
#include "generate/file_writers.h"
#include "generate/message_texts.h"
#include "ical/ical_writer.h"
#include "ical/lunar_file.h"

namespace moonsheet {
namespace {

// The DTSTAMP of the file's events: the options' fixed time, else now.
std::chrono::sys_seconds StampOf(const GenerateOptions& options) {
  if (options.timestamp) {
    return *options.timestamp;
  }
  return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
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

}  // namespace

GenerateOutcome WriteLunarFiles(const GenerateHost& host, const LunarCalendar& calendar,
                                const std::vector<LunarMonthSpan>& months,
                                std::vector<DayEvent> dayMarkers, int32_t startYear,
                                int32_t endYear, const MessageSink& showMessage,
                                const GenerateOptions& options) {
  std::vector<SolarTermDay> terms;
  if (options.choices.family.holidays || options.choices.family.terms) {
    for (int32_t year = startYear; year <= endYear; ++year) {
      const std::vector<SolarTermDay> ofYear = calendar.TermsOfYear(year);
      terms.insert(terms.end(), ofYear.begin(), ofYear.end());
    }
  }
  FamilyDayOptions family = options.choices.family;
  family.calendarLabel = CalendarLabel(options.choices.calendar);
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
    IcalWriter writer(*file, style.valid ? LineFolding::Fold : LineFolding::None);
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

}  // namespace moonsheet
