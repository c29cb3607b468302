// SPDX-License-Identifier: MIT
#include "app/win32/family_list_view.h"

#include <commctrl.h>

#include <array>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

#include "app/dialog_texts.h"
#include "app/win32/wide_text.h"

namespace moonsheet::win32 {
namespace {

// The columns' titles: those the Qt table shows, then the years of the
// birth and the death.
constexpr std::array<std::string_view, 8> kColumnTitles{
    kFamilyColumns[0], kFamilyColumns[1], kFamilyColumns[2], kFamilyColumns[3],
    kFamilyColumns[4], kFamilyColumns[5], kBornLabel,        kDiedLabel};
static_assert(std::size(kFamilyColumns) == 6);

// The columns' widths in dialog units (so they scale with the font), in the
// order of kColumnTitles; they fill the list's 331 units but for the border
// and the vertical scroll bar.
constexpr std::array<int32_t, kColumnTitles.size()> kColumnWidthUnits{74, 22, 22, 30,
                                                                      30, 62, 36, 36};

// What the leap and eve columns show for a row that has the mark.
constexpr std::string_view kMarked = "\u2713";  // a check mark, as the Qt table shows

std::wstring CellText(const FamilyRow& row, std::size_t column) {
  switch (column) {
    case 0:
      return Utf16FromUtf8(row.name);
    case 1:
      return std::to_wstring(row.month);
    case 2:
      return std::to_wstring(row.day);
    case 3:
      return row.leap ? Utf16FromUtf8(kMarked) : std::wstring();
    case 4:
      return row.eve ? Utf16FromUtf8(kMarked) : std::wstring();
    case 5:
      return Utf16FromUtf8(row.reminders);
    case 6:
      return Utf16FromUtf8(row.born);
    default:
      return Utf16FromUtf8(row.died);
  }
}

}  // namespace

void SetUpFamilyList(HWND dialog, HWND list) {
  ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  for (std::size_t i = 0; i < kColumnWidthUnits.size(); ++i) {
    RECT width{0, 0, kColumnWidthUnits[i], 0};
    MapDialogRect(dialog, &width);
    std::wstring title = Utf16FromUtf8(kColumnTitles[i]);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    column.cx = width.right;
    column.pszText = title.data();
    column.iSubItem = static_cast<int>(i);
    SendMessageW(list, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
  }
}

void ShowFamilyRows(HWND list, const std::vector<FamilyRow>& rows) {
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  ListView_DeleteAllItems(list);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    for (std::size_t column = 0; column < kColumnWidthUnits.size(); ++column) {
      std::wstring text = CellText(rows[i], column);
      LVITEMW item{};
      item.mask = LVIF_TEXT;
      item.iItem = static_cast<int>(i);
      item.iSubItem = static_cast<int>(column);
      item.pszText = text.data();
      SendMessageW(list, column == 0 ? LVM_INSERTITEMW : LVM_SETITEMW, 0,
                   reinterpret_cast<LPARAM>(&item));
    }
  }
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
}

std::optional<std::size_t> SelectedFamilyRow(HWND list) {
  const int selected = ListView_GetNextItem(list, -1, LVNI_SELECTED);
  if (selected < 0) {
    return std::nullopt;
  }
  return static_cast<std::size_t>(selected);
}

void SelectFamilyRow(HWND list, std::size_t row) {
  const int index = static_cast<int>(row);
  ListView_SetItemState(list, index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  ListView_EnsureVisible(list, index, FALSE);
}

}  // namespace moonsheet::win32
