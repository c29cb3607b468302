// SPDX-License-Identifier: MIT
// The application object: starts the program and shows the main dialog.
#pragma once

#include "app/creat_moon_cal.h"

namespace moonsheet {

class CMoonsheetApp {
 public:
  // generate runs with the options the dialog's choices make.
  explicit CMoonsheetApp(ChoicesCommand generate);

  // Shows the main dialog modally and returns when it closes (Esc or the
  // close box). Needs the QApplication to exist.
  bool InitInstance();
  // The program's exit code.
  int ExitInstance();

 private:
  ChoicesCommand m_generate;
};

}  // namespace moonsheet
