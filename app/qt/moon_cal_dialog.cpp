// SPDX-License-Identifier: MIT
#include "moon_cal_dialog.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QString>
#include <iterator>
#include <utility>

#include "busy_command.h"
#include "dialog_template.h"
#include "dialog_texts.h"
#include "dialog_units.h"

namespace moonsheet {
namespace {

QString ToQString(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// The dialog font: a sans font at the template's size. Latin letters and
// digits come from DejaVu Sans, Hangul from NanumGothic (fonts-nanum); any
// other sans font stands in where these are missing.
QFont DialogFont() {
  QFont font;
  font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("NanumGothic")});
  font.setStyleHint(QFont::SansSerif);
  font.setPointSize(kDialogFontPoints);
  font.setWeight(QFont::Normal);
  return font;
}

BaseUnits DialogBaseUnits(const QFont& font) {
  const QFontMetrics metrics(font);
  return {AverageCharWidth(metrics.horizontalAdvance(QLatin1String(kBaseUnitLetters))),
          metrics.height()};
}

QRect ToQRect(const PixelRect& rect) { return {rect.x, rect.y, rect.width, rect.height}; }

}  // namespace

MoonCalDialog::MoonCalDialog(GenerateCommand generate, std::time_t now)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_logic(
          *this,
          [this, generate = std::move(generate)](int32_t startYear, int32_t endYear,
                                                 const MessageSink& showMessage) {
            RunWhileBusy(*this, generate, startYear, endYear, showMessage);
          },
          now) {
  setWindowTitle(ToQString(kProgramTitle));
  setModal(true);
  setFont(DialogFont());
  CreateControls();
  PlaceControls();
  ConnectSignals();
  m_logic.OnInitDialog();
  m_generateButton->setFocus(Qt::OtherFocusReason);
}

void MoonCalDialog::CreateControls() {
  m_generateButton = new QPushButton(ToQString(kGenerateButtonText), this);
  m_generateButton->setObjectName(QStringLiteral("generate"));
  m_generateButton->setDefault(true);

  m_startYearField = new QLineEdit(this);
  m_startYearField->setObjectName(QStringLiteral("startYear"));
  m_endYearField = new QLineEdit(this);
  m_endYearField->setObjectName(QStringLiteral("endYear"));
  for (QLineEdit* field : {m_startYearField, m_endYearField}) {
    field->setInputMethodHints(Qt::ImhDigitsOnly);
    field->installEventFilter(&m_digitsOnly);
  }

  m_startYearLabel = new QLabel(ToQString(kStartYearLabel), this);
  m_startYearLabel->setObjectName(QStringLiteral("startYearLabel"));
  m_endYearLabel = new QLabel(ToQString(kEndYearLabel), this);
  m_endYearLabel->setObjectName(QStringLiteral("endYearLabel"));

  m_helpButton = new QPushButton(ToQString(kHelpButtonText), this);
  m_helpButton->setObjectName(QStringLiteral("help"));

  m_messageArea = new QLabel(this);
  m_messageArea->setObjectName(QStringLiteral("message"));

  // Static texts: left-aligned from the top, wrapped at word boundaries, line
  // feeds kept; the message text is never read as markup.
  for (QLabel* label : {m_startYearLabel, m_endYearLabel, m_messageArea}) {
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
  }

  setTabOrder(m_generateButton, m_startYearField);
  setTabOrder(m_startYearField, m_endYearField);
  setTabOrder(m_endYearField, m_helpButton);
}

void MoonCalDialog::PlaceControls() {
  const BaseUnits base = DialogBaseUnits(font());
  QWidget* const inTemplateOrder[] = {m_generateButton, m_startYearField, m_endYearField,
                                      m_startYearLabel, m_endYearLabel,   m_helpButton,
                                      m_messageArea};
  static_assert(std::size(inTemplateOrder) == kDialogControls.size());
  for (std::size_t i = 0; i < kDialogControls.size(); ++i) {
    inTemplateOrder[i]->setGeometry(ToQRect(MapDialogRect(kDialogControls[i].rect, base)));
  }
  const PixelRect client = MapDialogRect({0, 0, kDialogWidthUnits, kDialogHeightUnits}, base);
  setFixedSize(client.width, client.height);
}

void MoonCalDialog::ConnectSignals() {
  // The generate button never closes the dialog: it is not wired to accept().
  connect(m_generateButton, &QPushButton::clicked, this, [this] { m_logic.OnGenerate(); });
  connect(m_helpButton, &QPushButton::clicked, this, [this] { m_logic.OnHelpButton(); });
}

QWidget* MoonCalDialog::Control(int32_t controlId) const {
  switch (controlId) {
    case kIdGenerate:
      return m_generateButton;
    case kIdStartYear:
      return m_startYearField;
    case kIdEndYear:
      return m_endYearField;
    case kIdHelp:
      return m_helpButton;
    case kIdMessage:
      return m_messageArea;
    default:
      return nullptr;
  }
}

std::string MoonCalDialog::ControlText(int32_t controlId) const {
  const QWidget* control = Control(controlId);
  if (const auto* field = qobject_cast<const QLineEdit*>(control)) {
    return field->text().toStdString();
  }
  if (const auto* label = qobject_cast<const QLabel*>(control)) {
    return label->text().toStdString();
  }
  if (const auto* button = qobject_cast<const QPushButton*>(control)) {
    return button->text().toStdString();
  }
  return {};
}

void MoonCalDialog::SetControlText(int32_t controlId, const std::string& text) {
  QWidget* control = Control(controlId);
  if (auto* field = qobject_cast<QLineEdit*>(control)) {
    field->setText(ToQString(text));
  } else if (auto* label = qobject_cast<QLabel*>(control)) {
    label->setText(ToQString(text));
  } else if (auto* button = qobject_cast<QPushButton*>(control)) {
    button->setText(ToQString(text));
  }
}

void MoonCalDialog::ShowMessageBox(const std::string& text) {
  QMessageBox box(QMessageBox::Warning, ToQString(kProgramTitle), ToQString(text), QMessageBox::Ok,
                  this);
  // During a command the busy cursor would hide that the box takes input.
  const bool busy = QGuiApplication::overrideCursor() != nullptr;
  if (busy) {
    QGuiApplication::changeOverrideCursor(Qt::ArrowCursor);
  }
  box.exec();
  if (busy) {
    QGuiApplication::changeOverrideCursor(Qt::WaitCursor);
  }
}

void MoonCalDialog::FocusAndSelectAll(int32_t controlId) {
  if (auto* field = qobject_cast<QLineEdit*>(Control(controlId))) {
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
  }
}

}  // namespace moonsheet
