// SPDX-License-Identifier: MIT
#include "generate/file_estimate.h"

#include <bit>
#include <cmath>

#include "generate/message_texts.h"

namespace moonsheet {
namespace {

// What the files of a run weigh, per year and per event, measured on the
// command line's files of 2000-2099, the reminders' on a file of 2025-2036
// (each a little above the mean, so that the estimate errs on the large
// side).
struct EventWeights {
  double monthsPerYear;    // lunar months in a solar year, on average
  double plainMarker;      // a day marker of the old plain file (96 bytes)
  double validMarker;      // a day marker of a valid file (172)
  double anniversary;      // a family day, without its name and reminders
  double reminder;         // each reminder of a family day (its alarm, 91)
  double holidaysPerYear;  // the holidays of a year
  double holiday;          // one holiday (192)
  double termsPerYear;     // the solar terms of a year
  double term;             // one solar term (182)
};
constexpr EventWeights kEventWeights = {12.37, 100, 180, 380, 95, 11, 200, 24, 190};

// The parts of an estimate, per year.
struct YearlyBytes {
  double markers = 0;
  double anniversaries = 0;  // their reminders included
  double reminders = 0;      // the reminders' share of anniversaries
  double holidaysAndTerms = 0;
  double Total() const { return markers + anniversaries + holidaysAndTerms; }
};

// The day markers a month gets: days 1 to 29 are in every month, the last
// day (29 or 30) too, and day 30 in about half of them.
double MarkersPerMonth(const DayMarkerChoice& markers) {
  constexpr uint32_t kDay30 = 1U << 30U;
  const uint32_t days = markers.days;
  return std::popcount(days & ~kDay30) + (markers.lastDay ? 1.0 : (days & kDay30) ? 0.55 : 0.0);
}

YearlyBytes BytesPerYear(const GenerateOptions& options) {
  const EventWeights& w = kEventWeights;
  const FamilyDayOptions& family = options.choices.family;
  YearlyBytes year;
  year.markers = w.monthsPerYear * MarkersPerMonth(family.dayMarkers) *
                 (WantsValidFile(options) ? w.validMarker : w.plainMarker);
  year.holidaysAndTerms = (family.holidays ? w.holidaysPerYear * w.holiday : 0.0) +
                          (family.terms ? w.termsPerYear * w.term : 0.0);
  for (const Anniversary& anniversary : family.anniversaries) {
    const std::size_t reminders =
        anniversary.reminders ? anniversary.reminders->size() : family.reminders.size();
    const double reminderBytes = w.reminder * static_cast<double>(reminders);
    year.anniversaries +=
        w.anniversary + 2.0 * static_cast<double>(anniversary.name.size()) + reminderBytes;
    year.reminders += reminderBytes;
  }
  return year;
}

std::string Mebibytes(double bytes) {
  const double tenths = std::round(bytes / (1024.0 * 1024.0) * 10.0);
  const auto whole = static_cast<int64_t>(tenths / 10.0);
  return std::to_string(whole) + "." + std::to_string(static_cast<int64_t>(tenths) % 10);
}

}  // namespace

double EstimatedFileBytes(const GenerateOptions& options, int32_t first, int32_t last) {
  return BytesPerYear(options).Total() * (static_cast<double>(last) - first + 1);
}

std::optional<FeedBudgetProblem> FeedOverBudget(const GenerateOptions& options, int32_t first,
                                                int32_t last, Language language) {
  const YearlyBytes year = BytesPerYear(options);
  const double years = static_cast<double>(last) - first + 1;
  const double bytes = year.Total() * years;
  if (bytes <= kFeedBudgetBytes) {
    return std::nullopt;
  }
  const FamilyDayOptions& family = options.choices.family;
  std::size_t reminders = 0;
  for (const Anniversary& anniversary : family.anniversaries) {
    reminders += anniversary.reminders ? anniversary.reminders->size() : family.reminders.size();
  }
  const double markersPerMonth = MarkersPerMonth(family.dayMarkers);
  // The choice that weighs most is the one to name.
  ChoiceField field = ChoiceField::Days;
  if (year.anniversaries >= year.markers) {
    field = year.reminders * 2 >= year.anniversaries ? ChoiceField::Reminders : ChoiceField::Family;
  }
  const std::string perMonth = std::to_string(static_cast<int64_t>(std::ceil(markersPerMonth)));
  std::string message = FormatText(
      TextsFor(language).feedOverBudget,
      {std::to_string(static_cast<int64_t>(years)), Mebibytes(bytes), Mebibytes(kFeedBudgetBytes),
       std::to_string(family.anniversaries.size()), std::to_string(reminders), perMonth});
  return FeedBudgetProblem{std::move(message), field};
}

}  // namespace moonsheet
