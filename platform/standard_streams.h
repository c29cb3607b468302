// SPDX-License-Identifier: MIT
// Standard input, output and error as the program starts: one that is closed
// is opened on the null device, so that no file the program opens later takes
// its number and receives text meant for the terminal.
#pragma once

namespace moonsheet::platform {

// Opens the null device on each closed standard descriptor. True when
// standard output was open; false when it was closed, which the program must
// then report as a failed output. Always true on Windows.
bool ReserveStandardStreams();

// False when standard output or standard error is a terminal whose locale
// (LC_ALL, LC_CTYPE, LANG) has another character set than UTF-8, which would
// show UTF-8 text as garbage. True otherwise: files and pipes take UTF-8
// whatever the locale, and so does a Windows console the program sets to it.
bool TerminalsTakeUtf8();

}  // namespace moonsheet::platform
