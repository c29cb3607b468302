// SPDX-License-Identifier: MIT
// Texts of the Windows dialog's own (UTF-8): what its family table, events
// file and settings store tell the user. The texts it shares with the other
// front ends are in dialog_texts.h.
#pragma once

#include <string_view>

namespace moonsheet::win32 {

// Before the full path of the file to write, under the folder field.
inline constexpr std::string_view kFileNamePrefix = "파일: ";
// The change and remove buttons when no row of the table is selected.
inline constexpr std::string_view kNoRowSelectedText = "가족 기념일 표에서 줄을 먼저 고르세요.";
// After the path of an events file that cannot be read or written.
inline constexpr std::string_view kEventsNotReadText =
    ": 가족 기념일 파일을 읽을 수 없습니다. 파일과 권한을 확인해 주세요.";
inline constexpr std::string_view kEventsNotSavedText =
    ": 가족 기념일 파일을 저장할 수 없습니다. 폴더와 권한을 확인해 주세요.";
// After the path of an events file read or written, and before the rows' count.
inline constexpr std::string_view kEventsLoadedText = ": 가족 기념일을 불러왔습니다. 줄 수: ";
inline constexpr std::string_view kEventsSavedText = ": 가족 기념일을 저장했습니다. 줄 수: ";
// The choices could not be kept for the next run.
inline constexpr std::string_view kSettingsNotKeptText =
    "설정을 저장할 수 없습니다. 다음 실행에서는 기본값으로 시작합니다.";

}  // namespace moonsheet::win32
