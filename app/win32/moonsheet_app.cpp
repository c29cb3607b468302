// SPDX-License-Identifier: MIT
#include "app/win32/moonsheet_app.h"

#include <commctrl.h>
#include <ole2.h>

#include <string>

#include "app/dialog_texts.h"
#include "app/win32/main_dialog.h"
#include "app/win32/resource_ids.h"
#include "app/win32/wide_text.h"

namespace moonsheet::win32 {
namespace {

// The classic control classes (buttons, edit boxes, static texts, the list
// view) and the progress bar.
constexpr DWORD kCommonControlClasses = ICC_WIN95_CLASSES | ICC_PROGRESS_CLASS;

std::wstring LoadResourceString(HINSTANCE instance, UINT id) {
  const wchar_t* text = nullptr;
  // With a length of 0 the string is not copied: text points into the image.
  const int length = LoadStringW(instance, id, reinterpret_cast<wchar_t*>(&text), 0);
  return length > 0 ? std::wstring(text, static_cast<size_t>(length)) : std::wstring();
}

void ShowFrameworkMessage(HWND owner, HINSTANCE instance, UINT stringId) {
  MessageBoxW(owner, LoadResourceString(instance, stringId).c_str(),
              Utf16FromUtf8(kProgramTitle).c_str(), MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

CMoonsheetApp::CMoonsheetApp(HINSTANCE instance) : m_instance(instance) {
  // Windows may restart the program after an update or a crash; it starts
  // with no arguments, as always.
  RegisterApplicationRestart(L"", 0);
}

bool CMoonsheetApp::InitInstance() {
  const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), kCommonControlClasses};
  InitCommonControlsEx(&controls);

  if (FAILED(OleInitialize(nullptr))) {
    ShowFrameworkMessage(nullptr, m_instance, IDS_OLE_INIT_FAILED);
    return false;
  }
  m_oleStarted = true;

  // How the dialog was closed does not matter: closing it ends the program.
  MainDialog(m_instance).Run();
  return true;
}

int CMoonsheetApp::ExitInstance() {
  if (m_oleStarted) {
    OleUninitialize();
    m_oleStarted = false;
  }
  return 0;
}

}  // namespace moonsheet::win32
