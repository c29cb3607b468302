// SPDX-License-Identifier: MIT
#include "moonsheet_app.h"

#include <commctrl.h>
#include <ole2.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "dialog_template.h"
#include "dialog_texts.h"
#include "resource_ids.h"
#include "wide_text.h"
#include "win32_dialog_window.h"

namespace moonsheet::win32 {
namespace {

static_assert(IDC_START_YEAR == kIdStartYear && IDC_END_YEAR == kIdEndYear &&
              IDC_HELP_BUTTON == kIdHelp && IDC_MESSAGE == kIdMessage && IDOK == kIdGenerate);

// The classic control classes: buttons, edit boxes, static texts and the rest.
constexpr DWORD kCommonControlClasses = ICC_WIN95_CLASSES;

// What lives as long as the dialog's window: the window interface and the
// dialog logic that talks to it.
struct DialogState {
  HINSTANCE instance;
  const GenerateCommand* generate;
  std::optional<Win32DialogWindow> window;
  std::optional<creatMoonCal> logic;
};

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

void CenterOnWorkArea(HWND dialog) {
  RECT area{};
  RECT window{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  GetWindowRect(dialog, &window);
  const LONG width = window.right - window.left;
  const LONG height = window.bottom - window.top;
  SetWindowPos(dialog, nullptr, area.left + (area.right - area.left - width) / 2,
               area.top + (area.bottom - area.top - height) / 2, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void SetProgramIcon(HWND dialog, HINSTANCE instance) {
  const auto load = [&](int metricX, int metricY) {
    return static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDR_MAINFRAME), IMAGE_ICON,
                                         GetSystemMetrics(metricX), GetSystemMetrics(metricY),
                                         LR_SHARED));
  };
  SendMessageW(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(load(SM_CXICON, SM_CYICON)));
  SendMessageW(dialog, WM_SETICON, ICON_SMALL,
               reinterpret_cast<LPARAM>(load(SM_CXSMICON, SM_CYSMICON)));
}

// The generate command blocks the dialog until it ends; the wait cursor
// says so.
void GenerateWithWaitCursor(creatMoonCal& logic) {
  const HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  logic.OnGenerate();
  SetCursor(previous);
}

INT_PTR CALLBACK DialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = reinterpret_cast<DialogState*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG: {
      state = reinterpret_cast<DialogState*>(lParam);
      SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(state));
      state->window.emplace(dialog);
      state->logic.emplace(*state->window, *state->generate);
      SetProgramIcon(dialog, state->instance);
      state->logic->OnInitDialog();
      CenterOnWorkArea(dialog);
      return TRUE;  // the focus goes to the first tab stop, the generate button
    }
    case WM_COMMAND:
      if (state == nullptr || !state->logic || HIWORD(wParam) != BN_CLICKED) {
        return FALSE;
      }
      switch (LOWORD(wParam)) {
        case IDOK:  // generating never closes the dialog
          GenerateWithWaitCursor(*state->logic);
          return TRUE;
        case IDC_HELP_BUTTON:
          state->logic->OnHelpButton();
          return TRUE;
        case IDCANCEL:  // Esc and the close box
          EndDialog(dialog, IDCANCEL);
          return TRUE;
        default:
          return FALSE;
      }
    default:
      return FALSE;
  }
}

}  // namespace

CMoonsheetApp::CMoonsheetApp(HINSTANCE instance, GenerateCommand generate)
    : m_instance(instance), m_generate(std::move(generate)) {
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

  DialogState state{m_instance, &m_generate, std::nullopt, std::nullopt};
  // How the dialog was closed does not matter: closing it ends the program.
  DialogBoxParamW(m_instance, MAKEINTRESOURCEW(IDD_MOONSHEET), nullptr, DialogProcedure,
                  reinterpret_cast<LPARAM>(&state));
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
