// SPDX-License-Identifier: MIT
#include "app/qt/digits_only_filter.h"

#include <QInputMethodEvent>
#include <QKeyEvent>

namespace moonsheet {
namespace {

bool HasNonDigit(const QString& text) {
  for (const QChar c : text) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
      return true;
    }
  }
  return false;
}

// A key that would type a character other than a digit. Keys held with
// Control, Alt or Meta are commands (paste, select all, undo), not typing.
bool TypesNonDigit(const QKeyEvent& key) {
  constexpr Qt::KeyboardModifiers kCommandModifiers =
      Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
  if ((key.modifiers() & kCommandModifiers) != Qt::NoModifier) {
    return false;
  }
  const QString text = key.text();
  if (text.isEmpty() || !text.front().isPrint()) {
    return false;  // editing keys: Backspace, Delete, arrows, Enter, Tab
  }
  return HasNonDigit(text);
}

// Composition by an input method (a Korean one, say) that would enter anything
// but digits.
bool ComposesNonDigit(const QInputMethodEvent& input) {
  return !input.preeditString().isEmpty() || HasNonDigit(input.commitString());
}

}  // namespace

bool DigitsOnlyFilter::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
      return TypesNonDigit(*static_cast<QKeyEvent*>(event));
    case QEvent::InputMethod:
      return ComposesNonDigit(*static_cast<QInputMethodEvent*>(event));
    default:
      return QObject::eventFilter(watched, event);
  }
}

}  // namespace moonsheet
