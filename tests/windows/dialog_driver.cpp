// SPDX-License-Identifier: MIT
// Drives Moonsheet.exe as a user would, from outside its process:
// dialog_driver PROGRAM STEP...
// starts PROGRAM, finds its dialog and takes the steps in order:
//   set:CONTROL=TEXT       puts TEXT in the control (WM_SETTEXT)
//   click:CONTROL          clicks the button, radio button or check box (BM_CLICK)
//   generate               clicks 생성 and waits until the run has ended
//   start                  clicks 생성; the run goes on (생성 is disabled)
//   wait                   waits until the run has ended
//   text:CONTROL=TEXT      the control's text is TEXT
//   contains:CONTROL=TEXT  the control's text holds TEXT
//   checked:CONTROL=0|1    the check box or radio button is clear or checked
//   rows:N                 the family table holds N rows
//   close                  closes the dialog and waits for the program to end
// CONTROL is one of the names in kControls. Prints one line per step and
// the message area when a step fails; the exit code is the failures' count.
#include <windows.h>
// The list view's messages need the window types first.
#include <commctrl.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "app/win32/resource_ids.h"

namespace {

struct NamedControl {
  std::wstring_view name;
  int id;
};

constexpr std::array<NamedControl, 30> kControls{{
    {L"generate", IDOK},
    {L"start", IDC_START_YEAR},
    {L"end", IDC_END_YEAR},
    {L"help", IDC_HELP_BUTTON},
    {L"message", IDC_MESSAGE},
    {L"official", IDC_CALENDAR_OFFICIAL},
    {L"model", IDC_CALENDAR_MODEL},
    {L"holidays", IDC_HOLIDAYS},
    {L"terms", IDC_TERMS},
    {L"mark-leap", IDC_MARK_LEAP},
    {L"days", IDC_DAY_MARKERS},
    {L"remind", IDC_REMINDERS},
    {L"remind-at", IDC_REMIND_AT},
    {L"row-name", IDC_ROW_NAME},
    {L"row-month", IDC_ROW_MONTH},
    {L"row-day", IDC_ROW_DAY},
    {L"row-leap", IDC_ROW_LEAP},
    {L"row-eve", IDC_ROW_EVE},
    {L"row-remind", IDC_ROW_REMINDERS},
    {L"row-born", IDC_ROW_BORN},
    {L"row-died", IDC_ROW_DIED},
    {L"add", IDC_ROW_ADD},
    {L"change", IDC_ROW_CHANGE},
    {L"remove", IDC_ROW_REMOVE},
    {L"folder", IDC_FOLDER},
    {L"file-name", IDC_FILE_NAME},
    {L"cancel", IDC_CANCEL_RUN},
    {L"reset", IDC_RESET},
    {L"list", IDC_FAMILY_LIST},
    {L"progress", IDC_PROGRESS},
}};

// How long the program may take to show its dialog (a first start of wine is
// slow), to answer one message, to generate and to end.
constexpr DWORD kStartMilliseconds = 120000;
constexpr UINT kAnswerMilliseconds = 10000;
constexpr DWORD kRunMilliseconds = 600000;
constexpr DWORD kPollMilliseconds = 100;

std::string Utf8(std::wstring_view text) {
  if (text.empty()) {
    return {};
  }
  const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(), length,
                      nullptr, nullptr);
  return narrow;
}

void Print(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

struct Search {
  DWORD processId;
  HWND dialog;
};

BOOL CALLBACK FindDialogOf(HWND window, LPARAM lParam) {
  auto* search = reinterpret_cast<Search*>(lParam);
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  wchar_t className[16] = {};
  GetClassNameW(window, className, 16);
  // The dialog shows itself once WM_INITDIALOG has filled its controls.
  if (processId == search->processId && std::wstring_view(className) == L"#32770" &&
      GetDlgItem(window, IDC_START_YEAR) != nullptr && IsWindowVisible(window)) {
    search->dialog = window;
    return FALSE;
  }
  return TRUE;
}

class Driver {
 public:
  bool Start(const std::wstring& program) {
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    std::wstring commandLine = L"\"" + program + L"\"";
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &m_process)) {
      Print("FAILED: cannot start " + Utf8(program));
      return false;
    }
    for (DWORD waited = 0; waited < kStartMilliseconds; waited += kPollMilliseconds) {
      Search search{m_process.dwProcessId, nullptr};
      EnumWindows(FindDialogOf, reinterpret_cast<LPARAM>(&search));
      if (search.dialog != nullptr) {
        m_dialog = search.dialog;
        return true;
      }
      Sleep(kPollMilliseconds);
    }
    Print("FAILED: the program showed no dialog");
    return false;
  }

  ~Driver() {
    if (m_process.hProcess != nullptr) {
      if (WaitForSingleObject(m_process.hProcess, 0) == WAIT_TIMEOUT) {
        TerminateProcess(m_process.hProcess, 1);
      }
      CloseHandle(m_process.hProcess);
      CloseHandle(m_process.hThread);
    }
  }

  // Takes one step; false when it fails.
  bool Step(std::wstring_view step) {
    const size_t colon = step.find(L':');
    const std::wstring_view verb = step.substr(0, colon);
    const std::wstring_view rest = colon == std::wstring_view::npos ? L"" : step.substr(colon + 1);
    const size_t equals = rest.find(L'=');
    const std::wstring_view name = rest.substr(0, equals);
    const std::wstring_view value =
        equals == std::wstring_view::npos ? std::wstring_view() : rest.substr(equals + 1);
    if (verb == L"generate") {
      return Click(Control(L"generate")) && WaitForRun();
    }
    if (verb == L"start") {
      return Click(Control(L"generate")) &&
             Expect(!IsWindowEnabled(Control(L"generate")), "the run goes on");
    }
    if (verb == L"wait") {
      return WaitForRun();
    }
    if (verb == L"close") {
      return Close();
    }
    if (verb == L"rows") {
      const LRESULT rows = Send(Control(L"list"), LVM_GETITEMCOUNT, 0, 0);
      return Expect(std::to_wstring(rows) == rest, "rows " + std::to_string(rows));
    }
    const std::optional<HWND> control = ControlNamed(name);
    if (!control) {
      return Expect(false, "no control named " + Utf8(name));
    }
    if (verb == L"set") {
      const std::wstring text(value);
      return Expect(Send(*control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str())) == TRUE,
                    "the control took the text");
    }
    if (verb == L"click") {
      return Click(*control);
    }
    if (verb == L"text") {
      return Expect(Text(*control) == value, "the text is \"" + Utf8(Text(*control)) + "\"");
    }
    if (verb == L"contains") {
      return Expect(Text(*control).find(value) != std::wstring::npos,
                    "the text is \"" + Utf8(Text(*control)) + "\"");
    }
    if (verb == L"checked") {
      const LRESULT state = Send(*control, BM_GETCHECK, 0, 0);
      return Expect(std::to_wstring(state == BST_CHECKED ? 1 : 0) == value,
                    "the check state is " + std::to_string(state));
    }
    return Expect(false, "unknown step");
  }

  std::wstring MessageText() { return Text(Control(L"message")); }
  const std::string& LastDetail() const { return m_lastDetail; }

 private:
  HWND Control(std::wstring_view name) { return ControlNamed(name).value_or(nullptr); }

  std::optional<HWND> ControlNamed(std::wstring_view name) {
    for (const NamedControl& control : kControls) {
      if (control.name == name) {
        return GetDlgItem(m_dialog, control.id);
      }
    }
    return std::nullopt;
  }

  // Sends the message and waits for the answer: zero when none came in time
  // (a message box may be open).
  LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    DWORD_PTR result = 0;
    if (SendMessageTimeoutW(window, message, wParam, lParam, SMTO_ABORTIFHUNG, kAnswerMilliseconds,
                            &result) == 0) {
      return 0;
    }
    return static_cast<LRESULT>(result);
  }

  bool Answered(HWND window, UINT message) {
    DWORD_PTR result = 0;
    return SendMessageTimeoutW(window, message, 0, 0, SMTO_ABORTIFHUNG, kAnswerMilliseconds,
                               &result) != 0;
  }

  std::wstring Text(HWND control) {
    std::wstring text(65536, L'\0');
    const LRESULT length =
        Send(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    return text;
  }

  bool Click(HWND button) { return Expect(Answered(button, BM_CLICK), "the click was answered"); }

  // A run that starts disables 생성 until it ends; one refused at once
  // leaves it as it was.
  bool WaitForRun() {
    const HWND button = Control(L"generate");
    for (DWORD waited = 0; waited < kRunMilliseconds; waited += kPollMilliseconds) {
      if (IsWindowEnabled(button)) {
        Answered(m_dialog, WM_NULL);  // the dialog has taken the run's last news
        return Expect(true, "the run ended");
      }
      Sleep(kPollMilliseconds);
    }
    return Expect(false, "the run ended in time");
  }

  bool Close() {
    PostMessageW(m_dialog, WM_CLOSE, 0, 0);
    return Expect(WaitForSingleObject(m_process.hProcess, kAnswerMilliseconds) == WAIT_OBJECT_0,
                  "the program ended");
  }

  bool Expect(bool ok, const std::string& what) {
    m_lastDetail = what;
    return ok;
  }

  std::string m_lastDetail;  // what the last step found
  PROCESS_INFORMATION m_process{};
  HWND m_dialog = nullptr;
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    Print("usage: dialog_driver PROGRAM STEP...");
    return 2;
  }
  Driver driver;
  if (!driver.Start(argv[1])) {
    return 1;
  }
  int failures = 0;
  for (int i = 2; i < argc; ++i) {
    const bool ok = driver.Step(argv[i]);
    Print(std::string(ok ? "ok: " : "FAILED: ") + Utf8(argv[i]) + " (" + driver.LastDetail() + ")");
    if (!ok) {
      ++failures;
      Print("  message area: " + Utf8(driver.MessageText()));
    }
  }
  return failures;
}
