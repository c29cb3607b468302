// SPDX-License-Identifier: MIT
// A run of the generate command on a thread of its own, so that the dialog
// stays responsive. The run's texts and progress wait in a queue; the
// dialog is told by a posted message and takes them on its own thread, the
// only one that touches the window.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "generate/generate_calendar.h"

namespace moonsheet::win32 {

// Posted to the dialog: texts or progress are waiting (TakeNews).
inline constexpr UINT kRunNewsMessage = WM_APP + 1;
// Posted to the dialog: the run has ended (Finish).
inline constexpr UINT kRunEndedMessage = WM_APP + 2;

struct RunProgress {
  int64_t done = 0;
  int64_t total = 0;
};

struct RunNews {
  std::vector<std::string> texts;       // in the order shown, UTF-8
  std::optional<RunProgress> progress;  // the latest
};

class BackgroundRun {
 public:
  explicit BackgroundRun(HWND dialog) : m_dialog(dialog) {}
  // Cancels a run that goes on and waits for it.
  ~BackgroundRun();
  BackgroundRun(const BackgroundRun&) = delete;
  BackgroundRun& operator=(const BackgroundRun&) = delete;

  bool Running() const { return m_thread.joinable(); }

  // Starts the command for the years; the options' progress and stop are
  // the run's.
  void Start(int32_t startYear, int32_t endYear, GenerateOptions options);
  // Asks the run to stop at its next step; it drops the file it was making
  // and ends with its message.
  void Cancel();
  // What the run reported since the last call.
  RunNews TakeNews();
  // Waits for the thread once kRunEndedMessage has come.
  void Finish();

 private:
  void AddNews(const std::function<void(RunNews&)>& add);
  void Post(UINT message);

  HWND m_dialog;
  std::thread m_thread;
  std::stop_source m_stop;
  std::mutex m_mutex;  // guards m_news
  RunNews m_news;
};

}  // namespace moonsheet::win32
