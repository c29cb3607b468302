// SPDX-License-Identifier: MIT
// Where a file of the years goes and what it and its calendar are called.
#include <string_view>
#include <utility>
#include <vector>

#include "generate/file_writers.h"
#include "generate/generate_calendar.h"
#include "generate/message_texts.h"
#include "text/path_text.h"
#include "text/text_reading.h"

namespace moonsheet {
namespace {

// Adds an item to a list of a file name, after a hyphen unless it is the first.
void AppendListItem(std::string& list, std::string_view item) {
  if (!list.empty()) {
    list += '-';
  }
  list += item;
}

}  // namespace

FileTarget TargetOf(const GenerateOptions& options, int32_t first, int32_t last) {
  // A single output file given in the options wins outright: neither the output folder nor
  // FileNameFor is consulted.
  if (!options.outputFile.empty()) {
    return {options.outputFile, options.fullPathInMessages ? FullPathText(options.outputFile)
                                                           : ShownPathText(options.outputFile)};
  }
  std::string name = FileNameFor(options, first, last);
  std::filesystem::path path = options.choices.outputDirectory / PathFromUtf8(name);
  // Without full paths the messages show the bare file name, not its folder. The full path has to
  // be read here, before path is moved into the result.
  if (options.fullPathInMessages) {
    name = FullPathText(path);
  }
  return {std::move(path), std::move(name)};
}

std::string FileNameFor(const GenerateOptions& options, int32_t firstYear, int32_t lastYear) {
  std::string name = FormatYearsText(kFileNamePattern, firstYear, lastYear);
  const FamilyDayOptions& family = options.choices.family;
  std::string parts;
  // A family list given without entries still counts, so its file is named as a family file.
  if (family.anniversariesGiven || !family.anniversaries.empty()) {
    parts += kFamilyNamePart;
  }
  if (family.holidays) {
    parts += kHolidaysNamePart;
  }
  if (family.terms) {
    parts += kTermsNamePart;
  }
  // Default day markers leave no trace in the name; other choices are spelled out.
  if (!family.dayMarkers.IsDefault()) {
    parts += kDaysNamePart;
    const DayMarkerChoice& days = family.dayMarkers;
    if (days.days == 0 && !days.lastDay) {
      parts += kNoDaysNamePart;
    }
    std::string list;
    // Bit n of days stands for lunar day n, so bit 0 is never read. Bits 1 and 15 give "1-15";
    // with lastDay set, another hyphen and kLastDayNamePart follow.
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
  // The parts go in front of the last kFileNameExtension.size() bytes, so kFileNamePattern has to
  // end with that extension.
  name.insert(name.size() - kFileNameExtension.size(), parts);
  return name;
}

std::string CalendarNameFor(const GenerateOptions& options) {
  const FamilyDayOptions& family = options.choices.family;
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
  // Unlike in the file name, default markers count here too: the part is left out only when no day
  // is marked.
  if (family.dayMarkers.days != 0 || family.dayMarkers.lastDay) {
    parts.push_back(kDaysCalendarPart);
  }
  std::string name;
  // Family days alone and holidays alone have names of their own. Terms alone or day markers alone
  // fall through to the join, which yields the bare part.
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
  // The suffix follows whichever name was chosen, the empty calendar's included.
  if (options.choices.calendar == CalendarKind::Model) {
    name += kModelCalendarSuffix;
  }
  return name;
}

std::string FullFilePathFor(const GenerateOptions& options, int32_t firstYear, int32_t lastYear) {
  // Works on a copy, so the caller's setting for messages stays as it was; TargetOf then puts the
  // full path in shownName.
  GenerateOptions named = options;
  named.fullPathInMessages = true;
  return TargetOf(named, firstYear, lastYear).shownName;
}

}  // namespace moonsheet
