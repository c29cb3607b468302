// SPDX-License-Identifier: MIT
#include "app/win32/file_choosers.h"

#include <commdlg.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <cstddef>
#include <string>

#include "app/dialog_texts.h"
#include "app/win32/wide_text.h"

namespace moonsheet::win32 {
namespace {

// Room for the longest path the file dialogs return.
constexpr std::size_t kPathCharacters = 32768;

// The file types the events-file dialogs offer: pairs of a description and
// a pattern, each ended by a null, the list by a second one.
std::wstring EventsFilter() {
  std::wstring filter = Utf16FromUtf8("텍스트 파일 (*.txt)");
  filter += L'\0';
  filter += L"*.txt";
  filter += L'\0';
  filter += Utf16FromUtf8("모든 파일 (*.*)");
  filter += L'\0';
  filter += L"*.*";
  filter += L'\0';
  return filter;
}

std::optional<std::filesystem::path> RunFileDialog(HWND owner, bool save) {
  std::wstring path(kPathCharacters, L'\0');
  if (save) {
    const std::wstring offered = Utf16FromUtf8(kFamilyFileName);
    path.replace(0, offered.size(), offered);
  }
  const std::wstring filter = EventsFilter();
  const std::wstring title = Utf16FromUtf8(save ? kSaveFamilyTitle : kLoadFamilyTitle);
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof(dialog);
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = filter.c_str();
  dialog.lpstrFile = path.data();
  dialog.nMaxFile = static_cast<DWORD>(path.size());
  dialog.lpstrDefExt = L"txt";
  dialog.lpstrTitle = title.c_str();
  dialog.Flags =
      OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST | (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
  const BOOL chosen = save ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog);
  if (!chosen) {
    return std::nullopt;
  }
  path.resize(path.find(L'\0'));
  return std::filesystem::path(path);
}

// Opens the folder chooser at the folder it was given.
int CALLBACK FolderChooserStarted(HWND chooser, UINT message, LPARAM, LPARAM start) {
  if (message == BFFM_INITIALIZED && start != 0) {
    SendMessageW(chooser, BFFM_SETSELECTIONW, TRUE, start);
  }
  return 0;
}

}  // namespace

std::optional<std::filesystem::path> ChooseEventsFileToOpen(HWND owner) {
  return RunFileDialog(owner, false);
}

std::optional<std::filesystem::path> ChooseEventsFileToSave(HWND owner) {
  return RunFileDialog(owner, true);
}

std::optional<std::filesystem::path> ChooseFolder(HWND owner,
                                                  const std::filesystem::path& current) {
  const std::wstring title = Utf16FromUtf8(kChooseFolderTitle);
  const std::wstring start = current.wstring();
  BROWSEINFOW browse{};
  browse.hwndOwner = owner;
  browse.lpszTitle = title.c_str();
  browse.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
  browse.lpfn = FolderChooserStarted;
  browse.lParam = reinterpret_cast<LPARAM>(start.empty() ? nullptr : start.c_str());
  PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&browse);
  if (chosen == nullptr) {
    return std::nullopt;
  }
  std::wstring path(kPathCharacters, L'\0');
  const BOOL named =
      SHGetPathFromIDListEx(chosen, path.data(), static_cast<DWORD>(path.size()), GPFIDL_DEFAULT);
  CoTaskMemFree(chosen);
  if (!named) {
    return std::nullopt;
  }
  path.resize(path.find(L'\0'));
  return std::filesystem::path(path);
}

std::filesystem::path DefaultFolder() {
  PWSTR documents = nullptr;
  std::filesystem::path folder;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Documents, KF_FLAG_DEFAULT, nullptr, &documents))) {
    folder = documents;
  }
  CoTaskMemFree(documents);
  return folder;
}

}  // namespace moonsheet::win32
