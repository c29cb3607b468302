// SPDX-License-Identifier: MIT
// Small helpers the dialog's Qt files share: UTF-8 text to and from Qt's,
// and object names the tests find the controls by.
#pragma once

#include <QString>
#include <QWidget>
#include <string>
#include <string_view>

namespace moonsheet {

inline QString ToQString(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

inline std::string ToUtf8(const QString& text) { return text.toStdString(); }

// The widget, named.
template <typename Widget>
Widget* Named(Widget* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

}  // namespace moonsheet
