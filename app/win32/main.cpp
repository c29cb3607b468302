// SPDX-License-Identifier: MIT
// Moonsheet for Windows: writes an iCalendar file of Korean lunar dates for a
// range of years.
#include <windows.h>

#include "app/win32/moonsheet_app.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  moonsheet::win32::CMoonsheetApp app(instance);
  app.InitInstance();
  return app.ExitInstance();
}
