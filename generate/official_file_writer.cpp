// SPDX-License-Identifier: MIT
// The files of the official calendar: its months from the table of its
// engine's results, one file at a time.
#include <memory>
#include <vector>

#include "calendar/official_source.h"
#include "generate/file_writers.h"
#include "ical/lunar_file.h"

namespace moonsheet {

GenerateOutcome WriteOfficialFiles(const GenerateHost& host, int32_t startYear, int32_t endYear,
                                   const MessageSink& showMessage, const GenerateOptions& options) {
  const std::unique_ptr<LunarCalendar> officialCalendar =
      MakeOfficialCalendar(options.choices.threads);
  // The files are made one at a time, each from the months of its own years,
  // so that memory holds one file's events at most, however long the range.
  const int64_t yearsTotal = int64_t{endYear} - startYear + 1;
  GenerateOptions pieceOptions = options;
  pieceOptions.yearsPerFile = 0;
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
                        DayMarkersOfMonths(months, first, last, options.choices.family.markLeap,
                                           options.choices.family.dayMarkers),
                        first, last, showMessage, pieceOptions);
    if (outcome != GenerateOutcome::Written) {
      return outcome;
    }
  }
  return GenerateOutcome::Written;
}

}  // namespace moonsheet
