// SPDX-License-Identifier: MIT
// The dialog's own texts (UTF-8). Quoted texts are the program's wording and
// must stay byte for byte as they are; \n breaks a line in the message area.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace moonsheet {

// Caption of the dialog and of every message box.
inline constexpr std::string_view kProgramTitle = "Moonsheet";

// Shown in the message area when the dialog opens.
inline constexpr std::string_view kIntroText =
    "음력 달력 생성을 원하는 시작 해와 마지막 해를 입력하고 생성버튼을 누르세요.\n\n"
    "2298년까지 정확하게 변환 가능합니다.";

// The integer prompt: a year field that holds no integer.
inline constexpr std::string_view kIntegerPrompt = "정수를 입력하십시오.";

// Button and label texts.
inline constexpr std::string_view kGenerateButtonText = "생성";
inline constexpr std::string_view kHelpButtonText = "도움말";
inline constexpr std::string_view kStartYearLabel = "양력 시작 해(yyyy)";
inline constexpr std::string_view kEndYearLabel = "양력 마지막 해(yyyy)";

// The help text: five paragraphs, an empty line between them. The first
// thanks the maker of the astronomical model behind the conversion, the
// second says where the conversion library comes from, the third and fourth
// tell how to import the file, and the last is the project's signature,
// pushed to the right by kSignatureIndent spaces.
inline constexpr std::string_view kHelpParagraphs[] = {
    "음력 변환의 바탕인 천문 모델을 만들어 주신 분께 깊이 감사드립니다.",
    "변환 라이브러리 파일(Selenday)은 이 프로그램과 함께 배포됩니다.",
    "생성된 ics 파일은 구글 캘린더 설정-캘린더 가져오기에서 불러오시면 됩니다.",
    "ics파일을 처음 사용해 보시는 분은 ics파일을 구글 캘린더로 불러들이는 방법에 대하여 인터넷\n"
    "검색을 통해 숙지하시기 바랍니다.",
    "Moonsheet 만든 사람들",
};
// Spaces before the signature: it ends near the message area's right edge.
inline constexpr std::size_t kSignatureIndent = 120;

// The help text put together.
std::string HelpText();

}  // namespace moonsheet
