#include "generate_calendar.h"

#include <chrono>
#include <memory>
#include <string_view>

#include "calendar_events.h"
#include "ical_writer.h"
#include "library_binding.h"
#include "message_texts.h"
#include "replacing_file.h"
#include "year_conversion.h"
#include "year_table.h"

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

// Joins the converted years in order in the year table and writes the events
// of each. A day whose long-month flag the library left unwritten takes the
// flag of the day before it, which for the command's first day is 0.
class CalendarYearWriter {
 public:
  CalendarYearWriter(IcalWriter& writer, const CalendarStyle& style)
      : writer_(writer), style_(style) {
    ClearYearTable(*table_);
  }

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
    WriteYearEvents(writer_, *table_, style_);
    ResetLunarDays(*table_);
  }

 private:
  IcalWriter& writer_;
  const CalendarStyle& style_;
  std::unique_ptr<YearTable> table_ = std::make_unique<YearTable>();
  uint8_t previousLongMonth_ = 0;
};

CalendarStyle StyleFor(const GenerateOptions& options) {
  CalendarStyle style;
  if (options.strict) {
    const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    style.strict = StrictProperties{UtcTimestamp(now)};
  }
  return style;
}

}  // namespace

GenerateOutcome GenerateCalendar(int32_t startYear, int32_t endYear, const MessageSink& showMessage,
                                 const GenerateOptions& options) {
  if (startYear > endYear) {
    showMessage(FormatYearsText(kFirstAfterLastText, startYear, endYear));
    return GenerateOutcome::FirstAfterLast;
  }
  if (!IsAcceptedYear(startYear) || !IsAcceptedYear(endYear)) {
    showMessage(FormatYearsText(kOutOfRangeText, startYear, endYear));
    return GenerateOutcome::OutOfRange;
  }
  showMessage(FormatYearsText(kProgressText, startYear, endYear));

  const SelendayBinding binding =
      BindSolarToLunar(options.libraryPath.empty() ? DefaultLibraryPath() : options.libraryPath);
  if (binding.result == BindingResult::NotLoaded) {
    showMessage(std::string(kLibraryNotLoadedText));
    return GenerateOutcome::LibraryNotLoaded;
  }
  if (binding.result == BindingResult::ExportMissing) {
    return GenerateOutcome::ExportMissing;
  }

  const std::string fileName = FormatYearsText(kFileNamePattern, startYear, endYear);
  ReplacingFile file(options.outputDirectory / PathFromUtf8(fileName));
  if (!file.Open()) {
    showMessage(FormatText(kWriteFailedText, {fileName}));
    return GenerateOutcome::WriteFailed;
  }

  const CalendarStyle style = StyleFor(options);
  IcalWriter writer(file.Stream());
  WriteCalendarBegin(writer, style);
  CalendarYearWriter years(writer, style);
  const int64_t yearsTotal = int64_t{endYear} - startYear + 1;
  const bool converted = ConvertYears(
      binding.solarToLunar, startYear, endYear, options.threads, [&](const ConvertedYear& year) {
        years.Write(year);
        if (options.progress) {
          options.progress(int64_t{year.year} - startYear + 1, yearsTotal);
        }
        // A file that already failed is not finished.
        return file.Good();
      });
  if (converted) {
    WriteCalendarEnd(writer);
  }
  if (!converted || !file.Commit()) {
    showMessage(FormatText(kWriteFailedText, {fileName}));
    return GenerateOutcome::WriteFailed;
  }
  showMessage(FormatText(kDoneText, {fileName}));
  return GenerateOutcome::Written;
}

}  // namespace moonsheet
