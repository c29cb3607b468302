// SPDX-License-Identifier: MIT
#include "standard_streams.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>
#endif

namespace moonsheet::platform {

#ifdef _WIN32

bool ReserveStandardStreams() { return true; }

#else

namespace {

bool IsClosed(int descriptor) { return fcntl(descriptor, F_GETFD) == -1 && errno == EBADF; }

}  // namespace

bool ReserveStandardStreams() {
  bool outputOpen = true;
  for (const int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (!IsClosed(descriptor)) {
      continue;
    }
    if (descriptor == STDOUT_FILENO) {
      outputOpen = false;
    }
    // The lowest free number is the closed one; without /dev/null the
    // descriptor stays closed and writes to it fail, as they would anyway.
    const int opened = open("/dev/null", O_RDWR);
    if (opened >= 0 && opened != descriptor) {
      close(opened);
    }
  }
  return outputOpen;
}

#endif

}  // namespace moonsheet::platform
