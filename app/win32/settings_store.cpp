// SPDX-License-Identifier: MIT
#include "app/win32/settings_store.h"

#include <windows.h>

#include <cstddef>
#include <map>
#include <optional>
#include <string>

#include "app/settings_text.h"
#include "app/win32/wide_text.h"

namespace moonsheet::win32 {
namespace {

// Where the value lives, and its name.
constexpr wchar_t kSettingsKey[] = L"Software\\Moonsheet";
constexpr wchar_t kChoicesValue[] = L"Choices";
// A longer value is not read: no family list comes near it.
constexpr DWORD kMaxValueBytes = 4u << 20;  // 4 MiB

// Only a plain string is read: without RRF_NOEXPAND the registry would
// expand a REG_EXPAND_SZ value's environment variables and hand it over as a
// REG_SZ one.
constexpr DWORD kReadFlags = RRF_RT_REG_SZ | RRF_NOEXPAND;

// The stored text, or nothing when there is none or it is not a string
// (REG_SZ, no other type) of sensible size.
std::optional<std::wstring> ReadChoicesValue() {
  DWORD bytes = 0;
  DWORD type = REG_NONE;
  if (RegGetValueW(HKEY_CURRENT_USER, kSettingsKey, kChoicesValue, kReadFlags, &type, nullptr,
                   &bytes) != ERROR_SUCCESS ||
      type != REG_SZ || bytes == 0 || bytes > kMaxValueBytes) {
    return std::nullopt;
  }
  std::wstring text(bytes / sizeof(wchar_t), L'\0');
  if (RegGetValueW(HKEY_CURRENT_USER, kSettingsKey, kChoicesValue, kReadFlags, &type, text.data(),
                   &bytes) != ERROR_SUCCESS ||
      type != REG_SZ) {
    return std::nullopt;  // changed between the two reads, or unreadable
  }
  // The size includes the terminating null, which the text must not keep.
  text.resize(bytes / sizeof(wchar_t));
  while (!text.empty() && text.back() == L'\0') {
    text.pop_back();
  }
  return text;
}

}  // namespace

KeptChoices LoadKeptChoices() {
  const std::optional<std::wstring> stored = ReadChoicesValue();
  const std::optional<SettingPairs> pairs =
      stored ? ParseSettingsText(Utf8FromUtf16(*stored)) : std::nullopt;
  if (!pairs) {
    return KeptChoices{};
  }
  // The first value of a key counts, as a key is written once.
  std::map<std::string, std::string, std::less<>> values;
  for (const auto& [key, value] : *pairs) {
    values.emplace(key, value);
  }
  return ChoicesFromSettings([&values](std::string_view key) -> std::optional<std::string> {
    const auto found = values.find(key);
    return found == values.end() ? std::nullopt : std::optional<std::string>(found->second);
  });
}

bool KeepChoices(const DialogChoices& choices) {
  const std::wstring text = Utf16FromUtf8(SettingsText(SettingsOfChoices(choices)));
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  if (bytes > kMaxValueBytes) {
    return false;
  }
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                      nullptr) != ERROR_SUCCESS) {
    return false;
  }
  const LSTATUS written =
      RegSetValueExW(key, kChoicesValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                     static_cast<DWORD>(bytes));
  const LSTATUS closed = RegCloseKey(key);
  return written == ERROR_SUCCESS && closed == ERROR_SUCCESS;
}

}  // namespace moonsheet::win32
