// SPDX-License-Identifier: MIT
#include "app/win32/wide_text.h"

#include <windows.h>

namespace moonsheet::win32 {

std::wstring Utf16FromUtf8(std::string_view text) {
  if (text.empty()) {
    return {};
  }
  const int inputLength = static_cast<int>(text.size());
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), inputLength, nullptr, 0);
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), inputLength, wide.data(), length);
  return wide;
}

std::string Utf8FromUtf16(std::wstring_view text) {
  if (text.empty()) {
    return {};
  }
  const int inputLength = static_cast<int>(text.size());
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), inputLength, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), inputLength, narrow.data(), length, nullptr,
                      nullptr);
  return narrow;
}

}  // namespace moonsheet::win32
