// SPDX-License-Identifier: MIT
#include "cli/progress_bar.h"

#include <string>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace moonsheet::cli {
namespace {

// Draws a progress bar that rewrites itself on one terminal line. Update redraws only when the
// whole percentage changes and keeps it in shownPercent_, where -1 means that no bar is on the
// screen. Clear erases the bar and restores -1, so a second call, such as the destructor's, writes
// nothing.
constexpr int kBarWidth = 40;  // characters between the brackets

}  // namespace

void ProgressBar::Update(int64_t yearsDone, int64_t yearsTotal) {
  if (yearsTotal <= 0) {
    return;
  }
  const int percent = static_cast<int>(yearsDone * 100 / yearsTotal);
  if (percent == shownPercent_) {
    return;
  }
  shownPercent_ = percent;
  // With 1 of 3 years done, percent is 33 and filled is 33 * 40 / 100 = 13, which leaves 27 dots.
  // yearsDone must lie in 0 to yearsTotal, or one of the two lengths turns negative.
  const int filled = percent * kBarWidth / 100;
  const std::string bar = std::string(static_cast<std::size_t>(filled), '#') +
                          std::string(static_cast<std::size_t>(kBarWidth - filled), '.');
  std::fprintf(terminal_, "\r[%s] %3d%% %lld/%lld", bar.c_str(), percent,
               static_cast<long long>(yearsDone), static_cast<long long>(yearsTotal));
  std::fflush(terminal_);
}

void ProgressBar::Clear() {
  if (shownPercent_ < 0) {
    return;
  }
  // Carriage return, then erase to the end of the line.
  std::fputs("\r\x1b[K", terminal_);
  std::fflush(terminal_);
  shownPercent_ = -1;
}

bool IsTerminal(std::FILE* stream) {
#ifdef _WIN32
  return _isatty(_fileno(stream)) != 0;
#else
  return isatty(fileno(stream)) != 0;
#endif
}

}  // namespace moonsheet::cli
