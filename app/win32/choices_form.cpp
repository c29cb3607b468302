// SPDX-License-Identifier: MIT
#include "app/win32/choices_form.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "app/win32/family_list_view.h"
#include "app/win32/resource_ids.h"
#include "app/win32/wide_text.h"

namespace moonsheet::win32 {
namespace {

// The month and day fields take two digits: every value fits the row.
constexpr WPARAM kMonthDayDigits = 2;

std::wstring WideText(HWND control) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
  return text;
}

std::string Text(HWND control) { return Utf8FromUtf16(WideText(control)); }

void SetText(HWND control, const std::string& text) {
  SetWindowTextW(control, Utf16FromUtf8(text).c_str());
}

bool Checked(HWND button) { return SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED; }

void SetChecked(HWND button, bool checked) {
  SendMessageW(button, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

std::string NumberText(int16_t number) {
  return number == 0 ? std::string() : std::to_string(number);
}

}  // namespace

ChoicesForm::ChoicesForm(HWND dialog, std::filesystem::path defaultFolder)
    : m_dialog(dialog), m_defaultFolder(std::move(defaultFolder)) {}

void ChoicesForm::SetUp() {
  SetUpFamilyList(m_dialog, Control(IDC_FAMILY_LIST));
  SendMessageW(Control(IDC_ROW_MONTH), EM_LIMITTEXT, kMonthDayDigits, 0);
  SendMessageW(Control(IDC_ROW_DAY), EM_LIMITTEXT, kMonthDayDigits, 0);
}

void ChoicesForm::Show(const DialogChoices& choices) {
  m_showing = true;
  SetChecked(Control(IDC_CALENDAR_OFFICIAL), choices.calendar == CalendarKind::Official);
  SetChecked(Control(IDC_CALENDAR_MODEL), choices.calendar == CalendarKind::Model);
  SetChecked(Control(IDC_HOLIDAYS), choices.holidays);
  SetChecked(Control(IDC_TERMS), choices.terms);
  SetChecked(Control(IDC_MARK_LEAP), choices.markLeap);
  SetText(Control(IDC_DAY_MARKERS), choices.dayMarkers);
  SetText(Control(IDC_REMINDERS), choices.reminders);
  SetText(Control(IDC_REMIND_AT), choices.remindAt);
  SetRows(choices.family);
  ShowRowInFields(FamilyRow{"", 0, 0, false, false, ""});
  if (choices.folder.empty()) {
    SetFolder(m_defaultFolder);
  } else {
    SetText(Control(IDC_FOLDER), choices.folder);
  }
  m_showing = false;
}

DialogChoices ChoicesForm::Read() const {
  DialogChoices choices;
  choices.calendar =
      Checked(Control(IDC_CALENDAR_MODEL)) ? CalendarKind::Model : CalendarKind::Official;
  choices.family = m_rows;
  choices.holidays = Checked(Control(IDC_HOLIDAYS));
  choices.terms = Checked(Control(IDC_TERMS));
  choices.markLeap = Checked(Control(IDC_MARK_LEAP));
  choices.dayMarkers = Text(Control(IDC_DAY_MARKERS));
  choices.reminders = Text(Control(IDC_REMINDERS));
  choices.remindAt = Text(Control(IDC_REMIND_AT));
  choices.folder = Text(Control(IDC_FOLDER));
  return choices;
}

std::filesystem::path ChoicesForm::Folder() const {
  const std::wstring folder = WideText(Control(IDC_FOLDER));
  return folder.empty() ? m_defaultFolder : std::filesystem::path(folder);
}

void ChoicesForm::SetFolder(const std::filesystem::path& folder) {
  SetWindowTextW(Control(IDC_FOLDER), folder.wstring().c_str());
}

void ChoicesForm::SetRows(std::vector<FamilyRow> rows) {
  m_rows = std::move(rows);
  ShowFamilyRows(Control(IDC_FAMILY_LIST), m_rows);
}

void ChoicesForm::AddRowFromFields() {
  m_rows.push_back(RowFromFields());
  ShowFamilyRows(Control(IDC_FAMILY_LIST), m_rows);
  SelectRow(m_rows.size() - 1);
}

bool ChoicesForm::ChangeSelectedRow() {
  const std::optional<std::size_t> selected = SelectedFamilyRow(Control(IDC_FAMILY_LIST));
  if (!selected || *selected >= m_rows.size()) {
    return false;
  }
  m_rows[*selected] = RowFromFields();
  ShowFamilyRows(Control(IDC_FAMILY_LIST), m_rows);
  SelectRow(*selected);
  return true;
}

bool ChoicesForm::RemoveSelectedRow() {
  const std::optional<std::size_t> selected = SelectedFamilyRow(Control(IDC_FAMILY_LIST));
  if (!selected || *selected >= m_rows.size()) {
    return false;
  }
  m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(*selected));
  ShowFamilyRows(Control(IDC_FAMILY_LIST), m_rows);
  if (!m_rows.empty()) {
    SelectRow(std::min(*selected, m_rows.size() - 1));
  }
  return true;
}

void ChoicesForm::ShowSelectedRowInFields() {
  const std::optional<std::size_t> selected = SelectedFamilyRow(Control(IDC_FAMILY_LIST));
  if (selected && *selected < m_rows.size()) {
    ShowRowInFields(m_rows[*selected]);
  }
}

void ChoicesForm::SelectRow(std::size_t row) { SelectFamilyRow(Control(IDC_FAMILY_LIST), row); }

FamilyRow ChoicesForm::RowFromFields() const {
  return RowOfTypedFields(FamilyRowFields{
      Text(Control(IDC_ROW_NAME)), Text(Control(IDC_ROW_MONTH)), Text(Control(IDC_ROW_DAY)),
      Checked(Control(IDC_ROW_LEAP)), Checked(Control(IDC_ROW_EVE)),
      Text(Control(IDC_ROW_REMINDERS)), Text(Control(IDC_ROW_BORN)), Text(Control(IDC_ROW_DIED))});
}

void ChoicesForm::ShowRowInFields(const FamilyRow& row) {
  SetText(Control(IDC_ROW_NAME), row.name);
  SetText(Control(IDC_ROW_MONTH), NumberText(row.month));
  SetText(Control(IDC_ROW_DAY), NumberText(row.day));
  SetChecked(Control(IDC_ROW_LEAP), row.leap);
  SetChecked(Control(IDC_ROW_EVE), row.eve);
  SetText(Control(IDC_ROW_REMINDERS), row.reminders);
  SetText(Control(IDC_ROW_BORN), row.born);
  SetText(Control(IDC_ROW_DIED), row.died);
}

}  // namespace moonsheet::win32
