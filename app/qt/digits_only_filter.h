// SPDX-License-Identifier: MIT
// Lets the keyboard type only digits into a year field. Text that arrives by
// pasting (or dropping) is not looked at, so a field can still end up holding
// anything; the dialog's exchange deals with that.
#pragma once

#include <QObject>

namespace moonsheet {

class DigitsOnlyFilter final : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace moonsheet
