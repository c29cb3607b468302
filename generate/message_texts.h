// SPDX-License-Identifier: MIT
// The texts the generate command shows, in one place. Each is a pattern in
// which %d stands for a signed decimal year and %s for a text; \n is a line
// feed. UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "text/language.h"

namespace moonsheet {

// The first year is after the last year. Arguments: first, last.
inline constexpr std::string_view kFirstAfterLastText =
    "시작 해가 마지막 해보다 클 수 없습니다.\n(시작 해: %d년, 마지막 해: %d년)";
// A year lies outside the model's years. Arguments: first, last.
inline constexpr std::string_view kOutOfRangeText =
    "-2085~2298년 사이의 연도만 입력 가능합니다.\n(시작 해: %d년, 마지막 해: %d년)";
// The file is being generated. Arguments: first, last.
inline constexpr std::string_view kProgressText =
    "시작 해: %d년,\n마지막 해: %d년.\n\nics파일 생성중...";
// The conversion library could not be loaded. No arguments.
inline constexpr std::string_view kLibraryNotLoadedText =
    "Selenday.dll파일을 로드할 수 없습니다. 확인해 주세요.";
// The file was written. Argument: the file name.
inline constexpr std::string_view kDoneText = "\"%s\"파일 생성 완료.";
// The file could not be created or written; nothing was left behind.
// Argument: the file name.
inline constexpr std::string_view kWriteFailedText =
    "\"%s\"파일을 저장할 수 없습니다. 폴더와 권한을 확인해 주세요.";
// A valid iCalendar file was asked for years before 1. Arguments: first, last.
inline constexpr std::string_view kBeforeYearOneText =
    "iCalendar에는 1년 이전의 날짜가 없어 이 파일을 만들 수 없습니다.\n"
    "(시작 해: %d년, 마지막 해: %d년)";
// The official calendar does not serve the years. Arguments: first, last.
inline constexpr std::string_view kOfficialRangeText =
    "공식 음력은 1900~2298년만 계산합니다. 1900년 이전에는 다른 역법을 썼습니다.\n"
    "(시작 해: %d년, 마지막 해: %d년)";
// The command line's calendar, the official one by default, does not serve
// the years: one line that names the model's option. Arguments: first, last.
inline constexpr std::string_view kOfficialRangeModelOptionText =
    "공식 음력은 1900~2298년만 계산합니다. 다른 해는 모델 음력(--calendar=model)으로 "
    "만드십시오. (시작 해: %d년, 마지막 해: %d년)";
// The run was cancelled before its file was finished; that file was not
// saved. No arguments.
inline constexpr std::string_view kCancelledText =
    "생성을 취소했습니다. 파일을 저장하지 않았습니다.";
// A file the run would write is one it reads (an events file, the program,
// the library); nothing was written. Argument: the file name.
inline constexpr std::string_view kTargetIsInputText =
    "\"%s\"파일은 읽어 들이는 파일(행사 파일, 프로그램)과 같은 파일이라 덮어쓸 수 없습니다. "
    "다른 이름을 주십시오.";
// A file the run would write exists and is no regular file (a device, a
// pipe, a socket, a folder); nothing was written. Argument: the file name.
inline constexpr std::string_view kTargetNotAFileText =
    "\"%s\"은(는) 일반 파일이 아니라서(장치, 파이프, 소켓, 폴더) 그 자리에 파일을 쓸 수 "
    "없습니다.";
// A family row's year of birth or death lies outside the calendar's years.
// Arguments: that year, the calendar's first and last year (texts).
inline constexpr std::string_view kYearOutsideCalendarText =
    "생년이나 별세한 해 %s년이 이 달력이 계산하는 %s~%s년 밖에 있습니다.";
// The name of a file's calendar in the client's list says what it holds: one
// part, or the parts joined, for the family days, holidays, terms and day
// markers it carries; the model's calendar adds its suffix.
inline constexpr std::string_view kFamilyOnlyCalendarName = "가족 음력 행사";
inline constexpr std::string_view kHolidaysOnlyCalendarName = "음력 명절";
inline constexpr std::string_view kFamilyCalendarPart = "가족 행사";
inline constexpr std::string_view kHolidaysCalendarPart = "명절";
inline constexpr std::string_view kTermsCalendarPart = "24절기";
inline constexpr std::string_view kDaysCalendarPart = "음력 날짜";
inline constexpr std::string_view kCalendarPartSeparator = " · ";
inline constexpr std::string_view kEmptyCalendarName = "음력";  // a file of nothing
inline constexpr std::string_view kModelCalendarSuffix = " (모델 음력)";
// A file was written with the model for years the official calendar also
// serves. Arguments: first, last (the years both serve), the days that differ.
inline constexpr std::string_view kModelDiffersText =
    "참고: %d~%d년에 모델 음력은 공식 음력과 %s일이 다릅니다. "
    "공식 음력으로 쓰려면 --calendar=official을 주십시오.";
// A subscribed calendar's feed would be larger than the server makes.
// Arguments: its years, its size and the budget (MiB), the rows, the
// reminders of all rows together, the day markers of a month.
inline constexpr std::string_view kFeedOverBudgetText =
    "이 달력의 구독 파일은 %s년에 약 %s MiB로, 서버가 만드는 %s MiB를 넘습니다. 크기는 행사 "
    "%s개와 그 알림 %s개, 한 달에 %s개인 날짜 표시에서 나옵니다. 행사나 알림을 줄이거나 날짜 "
    "표시를 줄이십시오(초하루와 보름, 또는 없음).";
// The calendar each anniversary's description names, for each calendar.
inline constexpr std::string_view kModelCalendarLabel = "모델 음력";
inline constexpr std::string_view kOfficialCalendarLabel = "공식 음력";
// The output file's name. Arguments: first, last.
inline constexpr std::string_view kFileNamePattern = "음력calendar%d년01월~%d년12월.ics";
inline constexpr std::string_view kFileNameExtension = ".ics";
// The parts a file of family days adds to its name, before the extension.
inline constexpr std::string_view kFamilyNamePart = "_가족";    // anniversaries
inline constexpr std::string_view kHolidaysNamePart = "_명절";  // --holidays
inline constexpr std::string_view kTermsNamePart = "_절기";     // --terms
inline constexpr std::string_view kDaysNamePart = "_날짜";      // --days, then the days
inline constexpr std::string_view kNoDaysNamePart = "없음";     // --days=none
inline constexpr std::string_view kLastDayNamePart = "말일";    // the month's last day

// The texts of the generate command in one language, each with the
// arguments of the Korean constant of the same meaning above.
struct CommandTexts {
  std::string_view firstAfterLast;
  std::string_view outOfRange;
  std::string_view progress;
  std::string_view libraryNotLoaded;
  std::string_view done;
  std::string_view writeFailed;
  std::string_view beforeYearOne;
  std::string_view officialRange;
  std::string_view officialRangeModelOption;
  std::string_view modelDiffers;
  std::string_view cancelled;
  std::string_view targetIsInput;
  std::string_view targetNotAFile;
  std::string_view yearOutsideCalendar;
  std::string_view feedOverBudget;
};

const CommandTexts& TextsFor(Language language);

// The pattern with its two %d replaced by the first and the last year.
std::string FormatYearsText(std::string_view pattern, int32_t startYear, int32_t endYear);

}  // namespace moonsheet
