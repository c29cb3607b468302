// SPDX-License-Identifier: MIT
// The plain file of the model: the day markers as the library answers them,
// day by day, in the year table's events.
#include <functional>
#include <memory>

#include "calendar/year_conversion.h"
#include "calendar/year_table.h"
#include "generate/file_writers.h"
#include "generate/message_texts.h"
#include "ical/calendar_events.h"
#include "ical/ical_writer.h"

namespace moonsheet {
namespace {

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

  IcalWriter writer(*file);
  WriteCalendarBegin(writer);
  CalendarYearWriter years(writer);
  const bool converted = ConvertYears(solarToLunar, startYear, endYear, options.choices.threads,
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

}  // namespace

GenerateOutcome WritePlainFiles(const GenerateHost& host, SolarToLunarFunction solarToLunar,
                                int32_t startYear, int32_t endYear, const MessageSink& showMessage,
                                const GenerateOptions& options) {
  const int64_t yearsTotal = int64_t{endYear} - startYear + 1;
  const auto yearDone = [&](int32_t year) {
    if (options.progress) {
      options.progress(int64_t{year} - startYear + 1, yearsTotal);
    }
  };
  for (const auto& [first, last] : FileRanges(startYear, endYear, options.yearsPerFile)) {
    const GenerateOutcome outcome =
        WritePlainFile(host, solarToLunar, first, last, showMessage, options, yearDone);
    if (outcome != GenerateOutcome::Written) {
      return outcome;
    }
  }
  return GenerateOutcome::Written;
}

}  // namespace moonsheet
