// SPDX-License-Identifier: MIT
// Running the generate command without freezing the window: the command works
// on a thread of its own while the dialog's thread keeps painting, shows a
// busy cursor and ignores the user until the command ends.
#pragma once

#include <cstdint>

#include "app/creat_moon_cal.h"

class QWidget;

namespace moonsheet {

// Runs `command` for the years on a worker thread and returns when it ends.
// Meanwhile the calling (GUI) thread goes on with its events: `window` is
// repainted, but mouse, keyboard and close requests to it are dropped, except
// those to `stillUsable` (a cancel button), when given. Each text the command
// shows is handed to `showMessage` on the calling thread, and the command
// waits until it has been shown, so the texts arrive in order and each one's
// exchange with the window happens as if the command ran on that thread. An
// exception from the command is rethrown here.
void RunWhileBusy(QWidget& window, const GenerateCommand& command, int32_t startYear,
                  int32_t endYear, const MessageSink& showMessage,
                  const QWidget* stillUsable = nullptr);

}  // namespace moonsheet
