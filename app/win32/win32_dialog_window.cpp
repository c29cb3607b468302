// SPDX-License-Identifier: MIT
#include "app/win32/win32_dialog_window.h"

#include "app/dialog_texts.h"
#include "app/win32/resource_ids.h"
#include "app/win32/settings_store.h"
#include "app/win32/wide_text.h"
#include "app/win32/win32_texts.h"

namespace moonsheet::win32 {

std::string Win32DialogWindow::ControlText(int32_t controlId) const {
  const HWND control = GetDlgItem(m_dialog, controlId);
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
  text.resize(
      static_cast<size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
  return Utf8FromUtf16(text);
}

void Win32DialogWindow::SetControlText(int32_t controlId, const std::string& text) {
  SetDlgItemTextW(m_dialog, controlId, Utf16FromUtf8(text).c_str());
}

void Win32DialogWindow::ShowMessageBox(const std::string& text) {
  MessageBoxW(m_dialog, Utf16FromUtf8(text).c_str(), Utf16FromUtf8(kProgramTitle).c_str(),
              MB_OK | MB_ICONEXCLAMATION);
}

void Win32DialogWindow::FocusAndSelectAll(int32_t controlId) {
  const HWND control = GetDlgItem(m_dialog, controlId);
  // The dialog manager's own way of moving the focus keeps the default
  // button right.
  SendMessageW(m_dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
  SendMessageW(control, EM_SETSEL, 0, -1);
}

void Win32DialogWindow::ShowTargetFile(const std::string& text) {
  SetControlText(IDC_FILE_NAME, text);
}

void Win32DialogWindow::KeepChoices(const DialogChoices& choices) {
  if (!win32::KeepChoices(choices)) {
    ShowMessageBox(std::string(kSettingsNotKeptText));
  }
}

}  // namespace moonsheet::win32
