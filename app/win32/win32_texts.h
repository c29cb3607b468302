// SPDX-License-Identifier: MIT
// Texts of the Windows dialog's own (UTF-8). The texts it shares with the
// other front ends are in dialog_texts.h.
#pragma once

#include <string_view>

namespace moonsheet::win32 {

// The change and remove buttons when no row of the table is selected.
inline constexpr std::string_view kNoRowSelectedText = "가족 기념일 표에서 줄을 먼저 고르세요.";
// The choices could not be kept for the next run.
inline constexpr std::string_view kSettingsNotKeptText =
    "설정을 저장할 수 없습니다. 다음 실행에서는 기본값으로 시작합니다.";

}  // namespace moonsheet::win32
