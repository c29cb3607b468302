// SPDX-License-Identifier: MIT
// What a file of the generate command will weigh, estimated before it is
// made, and the budget of a subscribed feed: the server refuses, when a
// calendar is stored, a calendar whose feed would be larger, and the page
// applies the same rule before it sends one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "generate/choice_texts.h"
#include "generate/generate_calendar.h"
#include "text/language.h"

namespace moonsheet {

// The bytes the files of the options over the solar years first to last
// hold together, estimated from their events (on the large side).
double EstimatedFileBytes(const GenerateOptions& options, int32_t first, int32_t last);

// The largest feed the server makes: 4 MiB. A family's feed of twelve years
// weighs 0.1 to 0.5 MiB (the default day markers, the holidays, the terms
// and a few dozen rows with two reminders each); 4 MiB leaves room for
// some 700 rows with every day marker and two reminders, while the largest
// calendar the rows allow (1,000 rows, every day marker, five reminders)
// would make some 37 MiB, 0.7 s of a core and its memory at every change.
inline constexpr double kFeedBudgetBytes = 4.0 * 1024 * 1024;

// Why a feed of the options over the years would be too large: the message
// in the language, naming what makes it large (the rows, the reminders each
// has, the day markers) and what to drop, and the choice that weighs most
// (the family list, the reminders or the day markers), which a front end
// names as ChoiceFieldName does.
struct FeedBudgetProblem {
  std::string message;
  ChoiceField field;
};
std::optional<FeedBudgetProblem> FeedOverBudget(const GenerateOptions& options, int32_t first,
                                                int32_t last, Language language);

}  // namespace moonsheet
