// SPDX-License-Identifier: MIT
// The application object of the Windows program: starts the common controls
// and OLE, shows the main dialog from template 310 modally, and shuts OLE
// down when it closes.
#pragma once

#include <windows.h>

namespace moonsheet::win32 {

class CMoonsheetApp {
 public:
  explicit CMoonsheetApp(HINSTANCE instance);

  // Shows the main dialog and returns when it closes (Esc or the close box);
  // false when OLE cannot be started, which ends the program.
  bool InitInstance();
  // The program's exit code.
  int ExitInstance();

 private:
  HINSTANCE m_instance;
  bool m_oleStarted = false;
};

}  // namespace moonsheet::win32
