// SPDX-License-Identifier: MIT
// The dialog's own texts (UTF-8). Quoted texts are the program's wording and
// must stay byte for byte as they are; \n breaks a line in the message area.
#pragma once

#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>

#include "generate/year_range.h"

namespace moonsheet {

// Caption of the dialog and of every message box.
inline constexpr std::string_view kProgramTitle = "Moonsheet";

// The integer prompt: a year field that holds no integer.
inline constexpr std::string_view kIntegerPrompt = "정수를 입력하십시오.";

// Button and label texts.
inline constexpr std::string_view kGenerateButtonText = "생성";
inline constexpr std::string_view kHelpButtonText = "도움말";
inline constexpr std::string_view kStartYearLabel = "양력 시작 해(yyyy)";
inline constexpr std::string_view kEndYearLabel = "양력 마지막 해(yyyy)";

// Shown in the message area when the dialog opens.
inline constexpr std::string_view kChoicesIntroText =
    "음력 달력 생성을 원하는 시작 해와 마지막 해를 입력하고 생성버튼을 누르세요.\n\n"
    "공식 음력(1900~2298년)이 기본입니다. 그 밖의 해는 아래에서 계산 모델을 고르십시오.";
static_assert(NamesYearsOf(kChoicesIntroText, CalendarKind::Official, "~"));

// The help text, in five parts that must fit the message area (about eleven
// lines) together. The first two thank the maker of the astronomical model
// behind the conversion and say where the conversion library comes from; the
// third says in two sentences which calendar serves what; the fourth gives
// the steps of importing the file into Google Calendar (into a calendar of
// its own, which can later be removed whole), each on its own line, then one
// line for the other calendars; the last is the
// project's signature, pushed to the right by kSignatureIndent spaces.
inline constexpr std::string_view kHelpParagraphs[] = {
    "음력 변환의 바탕인 천문 모델을 만들어 주신 분께 깊이 감사드립니다.",
    "변환 라이브러리 파일(Selenday)은 이 프로그램과 함께 배포됩니다.",
    "공식 음력(1900~2298년)은 달력과 공휴일이 따르는 음력으로, 명절과 기일에 쓰십시오.\n"
    "계산 모델(-2085~2298년)은 더 먼 해까지 계산하지만 공식 음력과 다를 수 있습니다.",
    "구글 캘린더로 가져오기:\n"
    "1. 웹 브라우저의 구글 캘린더에서 설정 > 새 캘린더 만들기로 캘린더를 만듭니다.\n"
    "2. 가져오기/내보내기에서 ics 파일과 새로 만든 캘린더를 고르고 가져옵니다.\n"
    "애플·삼성 캘린더, 아웃룩: 파일을 열거나 가져오기로 캘린더에 넣습니다.",
    "Moonsheet 만든 사람들",
};
// What comes before each part: the two thanks share a paragraph, an empty
// line sets the thanks apart, and the rest follow line by line, so that the
// whole fits the message area.
inline constexpr std::string_view kHelpBreaks[] = {"", "\n", "\n\n", "\n", "\n"};
static_assert(std::size(kHelpBreaks) == std::size(kHelpParagraphs));
static_assert(NamesYearsOf(kHelpParagraphs[2], CalendarKind::Official, "~") &&
              NamesYearsOf(kHelpParagraphs[2], CalendarKind::Model, "~"));
// Spaces before the signature: it ends near the message area's right edge.
inline constexpr std::size_t kSignatureIndent = 120;

// The controls that offer the choices beside the years.
inline constexpr std::string_view kCalendarLabel = "달력";
inline constexpr std::string_view kOfficialCalendarChoice = "공식 음력 (1900–2298)";
inline constexpr std::string_view kModelCalendarChoice = "계산 모델 (-2085–2298)";
static_assert(NamesYearsOf(kOfficialCalendarChoice, CalendarKind::Official, "–") &&
              NamesYearsOf(kModelCalendarChoice, CalendarKind::Model, "–"));
inline constexpr std::string_view kFamilyLabel = "가족 기념일 (음력)";
// The family table's columns, in order: name, month, day, leap, eve, reminders.
inline constexpr std::string_view kFamilyColumns[] = {"이름", "월", "일", "윤달", "전날", "알림"};
inline constexpr std::string_view kAddRowButtonText = "추가";
inline constexpr std::string_view kReplaceRowButtonText = "수정";
inline constexpr std::string_view kRemoveRowButtonText = "삭제";
inline constexpr std::string_view kLoadFamilyButtonText = "불러오기...";
inline constexpr std::string_view kSaveFamilyButtonText = "저장...";
inline constexpr std::string_view kHolidaysChoice = "명절";
inline constexpr std::string_view kTermsChoice = "24절기";
inline constexpr std::string_view kMarkLeapChoice = "윤달 날짜에 윤 표시";
inline constexpr std::string_view kDaysLabel = "날짜 표시";
inline constexpr std::string_view kDaysHint = "1,5,10,15,20,25,말일";
inline constexpr std::string_view kRemindLabel = "알림(며칠 전)";
inline constexpr std::string_view kRemindHint = "예: 7,1";
// A family row's own reminders, optionally at a time of their own.
inline constexpr std::string_view kRowRemindHint = "예: 7,1 또는 1@18:00";
// The time of the reminders (--remind-at); empty: 09:00.
inline constexpr std::string_view kRemindAtLabel = "알림 시각";
inline constexpr std::string_view kRemindAtHint = "09:00";
// A family row's lunar year of birth (/생년) or death (/별세): the title then
// carries the age or the count of the rite.
inline constexpr std::string_view kBornLabel = "생년";
inline constexpr std::string_view kDiedLabel = "별세";
inline constexpr std::string_view kYearHint = "음력 연도";
inline constexpr std::string_view kFolderLabel = "저장 폴더";
inline constexpr std::string_view kChooseFolderButtonText = "찾아보기...";
inline constexpr std::string_view kTargetFileLabel = "만들 파일";
inline constexpr std::string_view kResetButtonText = "초기화";
inline constexpr std::string_view kCancelButtonText = "취소";
// The file dialogs of the family list; the filter shows text files first.
inline constexpr std::string_view kLoadFamilyTitle = "가족 기념일 불러오기";
inline constexpr std::string_view kSaveFamilyTitle = "가족 기념일 저장";
inline constexpr std::string_view kFamilyFileFilter = "텍스트 파일 (*.txt);;모든 파일 (*)";
inline constexpr std::string_view kChooseFolderTitle = "저장 폴더 고르기";
// The name a saved family list is offered under.
inline constexpr std::string_view kFamilyFileName = "가족.txt";

// The family list was read from a file. Arguments: the file, the rows.
inline constexpr std::string_view kFamilyLoadedText =
    "\"%s\"파일에서 가족 기념일 %s개를 불러왔습니다.";
// The family list was saved. Argument: the file.
inline constexpr std::string_view kFamilySavedText = "\"%s\"파일에 가족 기념일을 저장했습니다.";
// The family list could not be saved; nothing was left behind. Argument: the file.
inline constexpr std::string_view kFamilyNotSavedText =
    "\"%s\"파일을 저장할 수 없습니다. 폴더와 권한을 확인해 주세요.";

// The kept settings hold a family list longer than the limit: they were not
// read, and are kept as they are until the list is replaced (불러오기) or the
// choices are reset. Arguments: the rows kept, the most rows.
inline constexpr std::string_view kKeptFamilyTooLongText =
    "저장된 설정의 가족 기념일이 %s개로, %s개까지만 쓸 수 있어 설정을 불러오지 않았습니다. "
    "저장된 설정은 그대로 두며, 불러오기나 초기화를 하면 새로 저장합니다.";
// The kept settings' family list is damaged: the dialog opens with the
// defaults. No arguments.
inline constexpr std::string_view kKeptFamilyDamagedText =
    "저장된 설정의 가족 기념일이 손상되어 기본 설정으로 엽니다.";

// The settings could not be kept. No arguments.
inline constexpr std::string_view kSettingsNotKeptText =
    "설정을 저장할 수 없습니다. 다음 실행에는 지금 고른 것이 남지 않습니다.";

// The help text put together.
std::string HelpText();

}  // namespace moonsheet
