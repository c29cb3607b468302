// SPDX-License-Identifier: MIT
// A one-line progress bar for a terminal.
#pragma once

#include <cstdint>
#include <cstdio>

namespace moonsheet::cli {

class ProgressBar {
 public:
  explicit ProgressBar(std::FILE* terminal) : terminal_(terminal) {}
  ~ProgressBar() { Clear(); }
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  // Redraws the bar when the shown percentage changes.
  void Update(int64_t yearsDone, int64_t yearsTotal);

  // Erases the bar so that the next output starts on a clean line.
  void Clear();

 private:
  std::FILE* terminal_;
  int shownPercent_ = -1;
};

// True when the stream is a terminal.
bool IsTerminal(std::FILE* stream);

}  // namespace moonsheet::cli
