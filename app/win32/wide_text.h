// SPDX-License-Identifier: MIT
// UTF-8, the dialog logic's encoding, to and from UTF-16, the Windows API's.
#pragma once

#include <string>
#include <string_view>

namespace moonsheet::win32 {

std::wstring Utf16FromUtf8(std::string_view text);
std::string Utf8FromUtf16(std::wstring_view text);

}  // namespace moonsheet::win32
