// SPDX-License-Identifier: MIT
// The valid files of the model: its months and day markers from the
// library's answers, one file at a time.
#include <utility>
#include <vector>

#include "calendar/model_calendar.h"
#include "generate/file_writers.h"
#include "ical/lunar_file.h"

namespace moonsheet {

GenerateOutcome WriteValidModelFiles(const GenerateHost& host, SolarToLunarFunction solarToLunar,
                                     int32_t startYear, int32_t endYear,
                                     const MessageSink& showMessage,
                                     const GenerateOptions& options) {
  const ModelCalendar model(solarToLunar, options.choices.threads);
  // The files are made one at a time, each from the months of its own years,
  // so that memory holds one file's events at most, however long the range.
  const int64_t yearsTotal = int64_t{endYear} - startYear + 1;
  GenerateOptions pieceOptions = options;
  pieceOptions.yearsPerFile = 0;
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
        options.choices.family.dayMarkers.IsDefault()
            ? DayMarkersOfDays(markedDays, options.choices.family.markLeap)
            : DayMarkersOfMonths(months, first, last, options.choices.family.markLeap,
                                 options.choices.family.dayMarkers);
    const GenerateOutcome outcome = WriteLunarFiles(host, model, months, std::move(dayMarkers),
                                                    first, last, showMessage, pieceOptions);
    if (outcome != GenerateOutcome::Written) {
      return outcome;
    }
  }
  return GenerateOutcome::Written;
}

}  // namespace moonsheet
