// SPDX-License-Identifier: MIT
#include "app/win32/main_dialog.h"

#include <commctrl.h>

#include <algorithm>
#include <filesystem>
#include <utility>

#include "app/dialog_template.h"
#include "app/dialog_texts.h"
#include "app/win32/file_choosers.h"
#include "app/win32/resource_ids.h"
#include "app/win32/settings_store.h"
#include "app/win32/wide_text.h"
#include "app/win32/win32_texts.h"

namespace moonsheet::win32 {
namespace {

static_assert(IDC_START_YEAR == kIdStartYear && IDC_END_YEAR == kIdEndYear &&
              IDC_HELP_BUTTON == kIdHelp && IDC_MESSAGE == kIdMessage && IDOK == kIdGenerate);

// Steps of the progress bar: the years done are scaled to them.
constexpr int kProgressSteps = 100;

void CenterOnWorkArea(HWND dialog) {
  RECT area{};
  RECT window{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  GetWindowRect(dialog, &window);
  const LONG width = window.right - window.left;
  const LONG height = window.bottom - window.top;
  // A work area smaller than the dialog shows its top left corner.
  SetWindowPos(dialog, nullptr, area.left + std::max(0L, (area.right - area.left - width) / 2),
               area.top + std::max(0L, (area.bottom - area.top - height) / 2), 0, 0,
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

std::string Utf8Path(const std::filesystem::path& path) { return Utf8FromUtf16(path.wstring()); }

// Controls whose change is a change of the years or the choices, which the
// file shown before generating follows.
bool ChangesChoices(int id) {
  switch (id) {
    case IDC_START_YEAR:
    case IDC_END_YEAR:
    case IDC_CALENDAR_OFFICIAL:
    case IDC_CALENDAR_MODEL:
    case IDC_HOLIDAYS:
    case IDC_TERMS:
    case IDC_MARK_LEAP:
    case IDC_DAY_MARKERS:
    case IDC_REMINDERS:
    case IDC_REMIND_AT:
    case IDC_FOLDER:
      return true;
    default:
      return false;
  }
}

}  // namespace

void MainDialog::Run() {
  DialogBoxParamW(m_instance, MAKEINTRESOURCEW(IDD_MOONSHEET), nullptr, Procedure,
                  reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK MainDialog::Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* self = reinterpret_cast<MainDialog*>(lParam);
    SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(self));
    self->OnInitDialog(dialog);
    return TRUE;  // the focus goes to the first tab stop, the generate button
  }
  auto* self = reinterpret_cast<MainDialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
  if (self == nullptr || !self->m_logic) {
    return FALSE;
  }
  switch (message) {
    case WM_COMMAND:
      return self->OnCommand(LOWORD(wParam), HIWORD(wParam)) ? TRUE : FALSE;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->idFrom == IDC_FAMILY_LIST) {
        self->OnListNotify(*header);
      }
      return FALSE;
    }
    case kRunNewsMessage:
      self->TakeRunNews();
      return TRUE;
    case kRunEndedMessage:
      self->OnRunEnded();
      return TRUE;
    default:
      return FALSE;
  }
}

void MainDialog::OnInitDialog(HWND dialog) {
  m_dialog = dialog;
  const std::filesystem::path defaultFolder = DefaultFolder();
  m_form.emplace(dialog, defaultFolder);
  m_window.emplace(dialog, *m_form);
  m_run.emplace(dialog);
  m_form->SetUp();
  m_logic.emplace(
      *m_window,
      [this](int32_t startYear, int32_t endYear, const GenerateOptions& options,
             const MessageSink&) { StartRun(startYear, endYear, options); },
      SetupOfKeptChoices(LoadKeptChoices(), Utf8Path(defaultFolder)));
  SetProgramIcon(dialog, m_instance);
  m_logic->OnInitDialog();
  m_ready = true;
  SendDlgItemMessageW(dialog, IDC_PROGRESS, PBM_SETRANGE32, 0, kProgressSteps);
  CenterOnWorkArea(dialog);
}

void MainDialog::OnChoiceChanged() {
  // Changes the dialog makes itself while it opens or shows choices are not
  // the user's: the logic shows the file once the choices are in place.
  if (m_ready && !m_form->Showing()) {
    m_logic->OnChoicesChanged();
  }
}

bool MainDialog::OnCommand(int id, int code) {
  if (code == EN_CHANGE) {
    if (ChangesChoices(id)) {
      OnChoiceChanged();
    }
    return false;
  }
  if (code != BN_CLICKED) {
    return false;
  }
  if (ChangesChoices(id)) {
    OnChoiceChanged();
    return true;
  }
  switch (id) {
    case IDOK:  // generating never closes the dialog
      if (!m_run->Running()) {
        m_logic->OnGenerate();
      }
      return true;
    case IDC_HELP_BUTTON:
      m_logic->OnHelpButton();
      return true;
    case IDC_ROW_ADD:
      if (m_logic->CanAddRow(m_window->ReadChoices().family.size())) {
        m_form->AddRowFromFields();
        OnChoiceChanged();
      }
      return true;
    case IDC_ROW_CHANGE:
    case IDC_ROW_REMOVE:
      if (!(id == IDC_ROW_CHANGE ? m_form->ChangeSelectedRow() : m_form->RemoveSelectedRow())) {
        m_logic->ShowMessage(std::string(kNoRowSelectedText));
      }
      OnChoiceChanged();
      return true;
    case IDC_EVENTS_LOAD:
      LoadEvents();
      return true;
    case IDC_EVENTS_SAVE:
      SaveEvents();
      return true;
    case IDC_FOLDER_CHOOSE:
      ChooseOutputFolder();
      return true;
    case IDC_RESET:
      m_logic->OnResetChoices();
      return true;
    case IDC_CANCEL_RUN:
      m_run->Cancel();
      EnableWindow(GetDlgItem(m_dialog, IDC_CANCEL_RUN), FALSE);
      return true;
    case IDCANCEL:  // Esc and the close box
      Close();
      return true;
    default:
      return false;
  }
}

void MainDialog::OnListNotify(const NMHDR& header) {
  if (header.code != LVN_ITEMCHANGED) {
    return;
  }
  const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
  if ((change.uChanged & LVIF_STATE) != 0 && (change.uNewState & LVIS_SELECTED) != 0) {
    m_form->ShowSelectedRowInFields();
  }
}

void MainDialog::StartRun(int32_t startYear, int32_t endYear, GenerateOptions options) {
  SendDlgItemMessageW(m_dialog, IDC_PROGRESS, PBM_SETPOS, 0, 0);
  ShowRunning(true);
  m_run->Start(startYear, endYear, std::move(options));
}

void MainDialog::TakeRunNews() {
  const RunNews news = m_run->TakeNews();
  if (news.progress && news.progress->total > 0) {
    // The bar counts in steps, so that a range of any size fits its int.
    const int64_t step = news.progress->done * kProgressSteps / news.progress->total;
    SendDlgItemMessageW(m_dialog, IDC_PROGRESS, PBM_SETPOS, static_cast<WPARAM>(step), 0);
  }
  for (const std::string& text : news.texts) {
    m_logic->ShowMessage(text);
  }
}

void MainDialog::OnRunEnded() {
  m_run->Finish();
  TakeRunNews();
  ShowRunning(false);
}

void MainDialog::ShowRunning(bool running) {
  EnableWindow(GetDlgItem(m_dialog, IDOK), running ? FALSE : TRUE);
  EnableWindow(GetDlgItem(m_dialog, IDC_CANCEL_RUN), running ? TRUE : FALSE);
}

void MainDialog::LoadEvents() {
  if (const std::optional<std::filesystem::path> file = ChooseEventsFileToOpen(m_dialog)) {
    m_logic->LoadFamilyFile(*file);
  }
}

void MainDialog::SaveEvents() {
  if (const std::optional<std::filesystem::path> file = ChooseEventsFileToSave(m_dialog)) {
    m_logic->SaveFamilyFile(*file);
  }
}

void MainDialog::ChooseOutputFolder() {
  if (const std::optional<std::filesystem::path> folder =
          ChooseFolder(m_dialog, m_form->Folder())) {
    m_form->SetFolder(*folder);  // the field's change names the file again
  }
}

void MainDialog::Close() {
  if (m_run->Running()) {
    m_run->Cancel();
    m_run->Finish();
  }
  if (m_logic->KeepsChoices()) {
    m_window->KeepChoices(m_window->ReadChoices());
  }
  EndDialog(m_dialog, IDCANCEL);
}

}  // namespace moonsheet::win32
