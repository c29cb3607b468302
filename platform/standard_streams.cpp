// SPDX-License-Identifier: MIT
#include "platform/standard_streams.h"

#ifndef _WIN32
#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>
#endif

namespace moonsheet::platform {

#ifdef _WIN32

bool ReserveStandardStreams() { return true; }
bool TerminalsTakeUtf8() { return true; }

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

bool TerminalsTakeUtf8() {
  if (isatty(STDOUT_FILENO) == 0 && isatty(STDERR_FILENO) == 0) {
    return true;
  }
  // The locale of the environment, read without changing the program's own.
  const locale_t environment = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
  if (environment == static_cast<locale_t>(nullptr)) {
    return false;  // a locale that does not exist: the C locale's ASCII
  }
  const char* codeset = nl_langinfo_l(CODESET, environment);
  const bool utf8 =
      codeset != nullptr && (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "UTF8") == 0);
  freelocale(environment);
  return utf8;
}

#endif

}  // namespace moonsheet::platform
