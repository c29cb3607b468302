// SPDX-License-Identifier: MIT
#include "app/qt/moonsheet_app.h"

#include <QApplication>
#include <QIcon>
#include <ctime>
#include <utility>

#include "app/dialog_texts.h"
#include "app/qt/moon_cal_dialog.h"

namespace moonsheet {
namespace {

// The program's icon, rendered from moonsheet.svg at build time.
constexpr int kIconSizes[] = {32, 64, 256};

QIcon ProgramIcon() {
  QIcon icon;
  for (const int size : kIconSizes) {
    icon.addFile(QStringLiteral(":/icons/moonsheet-%1.png").arg(size), QSize(size, size));
  }
  return icon;
}

}  // namespace

CMoonsheetApp::CMoonsheetApp(ChoicesCommand generate) : m_generate(std::move(generate)) {}

bool CMoonsheetApp::InitInstance() {
  QApplication::setApplicationName(
      QString::fromUtf8(kProgramTitle.data(), static_cast<qsizetype>(kProgramTitle.size())));
  QApplication::setWindowIcon(ProgramIcon());
  MoonCalDialog dialog(m_generate, std::time(nullptr));
  // How the dialog was closed does not matter: closing it ends the program.
  dialog.exec();
  return true;
}

int CMoonsheetApp::ExitInstance() { return 0; }

}  // namespace moonsheet
