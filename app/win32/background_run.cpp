// SPDX-License-Identifier: MIT
#include "app/win32/background_run.h"

#include <utility>

namespace moonsheet::win32 {

BackgroundRun::~BackgroundRun() {
  Cancel();
  Finish();
}

void BackgroundRun::Start(int32_t startYear, int32_t endYear, GenerateOptions options) {
  Finish();
  m_stop = std::stop_source();
  options.cancelRequested = [stop = m_stop.get_token()] { return stop.stop_requested(); };
  options.progress = [this](int64_t done, int64_t total) {
    AddNews([&](RunNews& news) { news.progress = RunProgress{done, total}; });
  };
  m_thread = std::thread([this, startYear, endYear, options = std::move(options)] {
    GenerateCalendar(
        startYear, endYear,
        [this](const std::string& text) {
          AddNews([&](RunNews& news) { news.texts.push_back(text); });
        },
        options);
    Post(kRunEndedMessage);
  });
}

void BackgroundRun::Cancel() { m_stop.request_stop(); }

RunNews BackgroundRun::TakeNews() {
  const std::lock_guard lock(m_mutex);
  return std::exchange(m_news, RunNews{});
}

void BackgroundRun::Finish() {
  if (m_thread.joinable()) {
    m_thread.join();
  }
}

void BackgroundRun::AddNews(const std::function<void(RunNews&)>& add) {
  bool wasEmpty = false;
  {
    const std::lock_guard lock(m_mutex);
    wasEmpty = m_news.texts.empty() && !m_news.progress;
    add(m_news);
  }
  // One message tells of everything queued until the dialog takes it.
  if (wasEmpty) {
    Post(kRunNewsMessage);
  }
}

void BackgroundRun::Post(UINT message) {
  // A dialog that has gone takes no messages; the run ends all the same.
  PostMessageW(m_dialog, message, 0, 0);
}

}  // namespace moonsheet::win32
