// SPDX-License-Identifier: MIT
// A solar date as people write it, read the same way by every front end:
// 2026-12-17, 2026.12.17 (or 2026. 12. 17.), 2026/12/17, 2026년 12월 17일,
// and 오늘 (or today).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "calendar/lunar_calendar.h"
#include "text/language.h"

namespace moonsheet {

// True when the text, blanks around it aside, is a word for today: 오늘, or
// today in any case.
bool NamesToday(std::string_view text);

// The solar date the text names, blanks around it aside: a year of four to
// six digits, then a month and a day of one or two digits each, parted by
// one of - . / throughout (a dot form may end in a dot, as Korean dates are
// written: 2026. 12. 17.) or followed by 년, 월 and 일 (2026년 12월 17일),
// with blanks or none around the parts; or today, for a word of NamesToday.
// Nothing when the text is none of these, is not a real Gregorian date, or
// names today and today is not known.
std::optional<SolarDate> ReadSolarDate(std::string_view text,
                                       const std::optional<SolarDate>& today);

// The refusal of a text that ReadSolarDate cannot read, naming the forms it
// reads, in the language given; the text shown safely.
std::string NotADateText(std::string_view text, Language language);

}  // namespace moonsheet
