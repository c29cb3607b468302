// SPDX-License-Identifier: MIT
// Moonsheet: writes an iCalendar file of Korean lunar dates for a range of years.
#include <QApplication>

#include "app/qt/moonsheet_app.h"
#include "generate/generate_calendar.h"
#include "platform/file_system.h"

int main(int argc, char* argv[]) {
  const QApplication qtApplication(argc, argv);
  // A run ended by a signal leaves no half-written temporary file behind.
  moonsheet::platform::RemoveTemporaryFileOnSignals();
  moonsheet::CMoonsheetApp app([](int32_t startYear, int32_t endYear,
                                  const moonsheet::GenerateOptions& options,
                                  const moonsheet::MessageSink& showMessage) {
    moonsheet::GenerateCalendar(startYear, endYear, showMessage, options);
  });
  app.InitInstance();
  return app.ExitInstance();
}
