// SPDX-License-Identifier: MIT
#include "generate/year_range.h"

#include "generate/message_texts.h"

namespace moonsheet {

std::optional<YearRangeProblem> CheckYearRange(CalendarKind calendar, int32_t first, int32_t last,
                                               Language language, RangeWording wording) {
  const CommandTexts& texts = TextsFor(language);
  if (first > last) {
    return YearRangeProblem{GenerateOutcome::FirstAfterLast,
                            FormatYearsText(texts.firstAfterLast, first, last)};
  }
  if (calendar_tables::ServesYear(calendar, first) && calendar_tables::ServesYear(calendar, last)) {
    return std::nullopt;
  }
  if (calendar == CalendarKind::Model) {
    return YearRangeProblem{GenerateOutcome::OutOfRange,
                            FormatYearsText(texts.outOfRange, first, last)};
  }
  const std::string_view text =
      wording == RangeWording::CommandLine ? texts.officialRangeModelOption : texts.officialRange;
  return YearRangeProblem{GenerateOutcome::OutsideCalendar, FormatYearsText(text, first, last)};
}

}  // namespace moonsheet
