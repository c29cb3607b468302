// SPDX-License-Identifier: MIT
#include "main_dialog.h"

#include <commctrl.h>

#include <algorithm>
#include <filesystem>
#include <utility>
#include <variant>
#include <vector>

#include "dialog_choices.h"
#include "dialog_template.h"
#include "dialog_texts.h"
#include "family_days.h"
#include "file_choosers.h"
#include "integer_scan.h"
#include "replacing_file.h"
#include "resource_ids.h"
#include "safe_text.h"
#include "settings_store.h"
#include "small_file_reading.h"
#include "wide_text.h"
#include "win32_texts.h"

namespace moonsheet::win32 {
namespace {

static_assert(IDC_START_YEAR == kIdStartYear && IDC_END_YEAR == kIdEndYear &&
              IDC_HELP_BUTTON == kIdHelp && IDC_MESSAGE == kIdMessage && IDOK == kIdGenerate);

// The full length of the progress bar when a run has not told its total.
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

// A path as messages show it: control characters escaped, a long one cut.
std::string ShownPath(const std::filesystem::path& path) {
  return SafeText(Utf8Path(path), kPathCharacters);
}

// Controls whose change changes the file's name or folder.
bool ChangesFileName(int id) {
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
  m_window.emplace(dialog);
  m_form.emplace(dialog, DefaultFolder());
  m_run.emplace(dialog);
  m_logic.emplace(*m_window,
                  [this](int32_t startYear, int32_t endYear, const MessageSink& showMessage) {
                    StartRun(startYear, endYear, showMessage);
                  });
  SetProgramIcon(dialog, m_instance);
  m_form->SetUp();
  m_form->Show(LoadKeptChoices());
  m_logic->OnInitDialog();
  SendDlgItemMessageW(dialog, IDC_PROGRESS, PBM_SETRANGE32, 0, kProgressSteps);
  UpdateFileName();
  CenterOnWorkArea(dialog);
}

bool MainDialog::OnCommand(int id, int code) {
  if (code == EN_CHANGE) {
    if (ChangesFileName(id)) {
      UpdateFileName();
    }
    return false;
  }
  if (code != BN_CLICKED) {
    return false;
  }
  if (ChangesFileName(id)) {
    UpdateFileName();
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
      m_form->AddRowFromFields();
      UpdateFileName();
      return true;
    case IDC_ROW_CHANGE:
      if (!m_form->ChangeSelectedRow()) {
        Show(std::string(kNoRowSelectedText));
      }
      UpdateFileName();
      return true;
    case IDC_ROW_REMOVE:
      if (!m_form->RemoveSelectedRow()) {
        Show(std::string(kNoRowSelectedText));
      }
      UpdateFileName();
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
      m_form->Show(DialogChoices{});
      UpdateFileName();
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

void MainDialog::StartRun(int32_t startYear, int32_t endYear, const MessageSink& showMessage) {
  const DialogChoices choices = m_form->Read();
  KeepOrComplain();
  std::variant<GenerateOptions, ChoicesProblem> built =
      OptionsForChoices(choices, Language::Korean);
  if (const auto* problem = std::get_if<ChoicesProblem>(&built)) {
    if (problem->row) {
      m_form->SelectRow(*problem->row);
    }
    showMessage(problem->message);
    return;
  }
  GenerateOptions options = std::get<GenerateOptions>(std::move(built));
  // The folder as the system names it, not as UTF-8 bytes.
  options.outputDirectory = m_form->Folder();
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
    Show(text);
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

void MainDialog::UpdateFileName() {
  const std::optional<int32_t> first = ScanInt32(m_window->ControlText(kIdStartYear));
  const std::optional<int32_t> last = ScanInt32(m_window->ControlText(kIdEndYear));
  std::variant<GenerateOptions, ChoicesProblem> built =
      OptionsForChoices(m_form->Read(), Language::Korean);
  std::wstring shown;
  if (first && last && std::holds_alternative<GenerateOptions>(built)) {
    const std::string name = FileNameFor(std::get<GenerateOptions>(built), *first, *last);
    const std::filesystem::path path =
        m_form->Folder() / std::filesystem::path(Utf16FromUtf8(name));
    shown = Utf16FromUtf8(kFileNamePrefix) + path.wstring();
  }
  SetDlgItemTextW(m_dialog, IDC_FILE_NAME, shown.c_str());
}

void MainDialog::LoadEvents() {
  const std::optional<std::filesystem::path> path = ChooseEventsFileToOpen(m_dialog);
  if (!path) {
    return;
  }
  const platform::SmallFile read = platform::ReadSmallFile(*path, kMaxEventsFileBytes);
  if (read.result != platform::SmallFileResult::Read) {
    Show(ShownPath(*path) + std::string(kEventsNotReadText));
    return;
  }
  std::variant<std::vector<FamilyRow>, ChoicesProblem> rows =
      ParseFamilyRows(read.content, Utf8Path(*path), Language::Korean);
  if (const auto* problem = std::get_if<ChoicesProblem>(&rows)) {
    Show(problem->message);  // the table stays as it was
    return;
  }
  m_form->SetRows(std::get<std::vector<FamilyRow>>(std::move(rows)));
  UpdateFileName();
  Show(ShownPath(*path) + std::string(kEventsLoadedText) + std::to_string(m_form->Rows().size()));
}

void MainDialog::SaveEvents() {
  const std::optional<std::filesystem::path> path = ChooseEventsFileToSave(m_dialog);
  if (!path) {
    return;
  }
  ReplacingFile file(*path);
  bool saved = file.Open();
  if (saved) {
    file.Stream() << EventsFileText(m_form->Rows());
    saved = file.Good() && file.Commit();
  }
  Show(ShownPath(*path) +
       (saved ? std::string(kEventsSavedText) + std::to_string(m_form->Rows().size())
              : std::string(kEventsNotSavedText)));
}

void MainDialog::ChooseOutputFolder() {
  if (const std::optional<std::filesystem::path> folder =
          ChooseFolder(m_dialog, m_form->Folder())) {
    m_form->SetFolder(*folder);  // the field's change names the file again
  }
}

void MainDialog::KeepOrComplain() {
  if (!KeepChoices(m_form->Read())) {
    m_window->ShowMessageBox(std::string(kSettingsNotKeptText));
  }
}

void MainDialog::Close() {
  if (m_run->Running()) {
    m_run->Cancel();
    m_run->Finish();
  }
  KeepOrComplain();
  EndDialog(m_dialog, IDCANCEL);
}

}  // namespace moonsheet::win32
