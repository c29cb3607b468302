// SPDX-License-Identifier: MIT
// A command-line program's console and arguments in UTF-8, on Windows as on
// Linux, where both already are.
#pragma once

#include <string>
#include <vector>

namespace moonsheet::platform {

// While it lives, a Windows console shows UTF-8 output right (its output
// code page is UTF-8); the console gets its own code page back at the end.
// Nothing elsewhere, nor on Windows without a console.
class Utf8Console {
 public:
  Utf8Console();
  ~Utf8Console();
  Utf8Console(const Utf8Console&) = delete;
  Utf8Console& operator=(const Utf8Console&) = delete;

 private:
  [[maybe_unused]] unsigned previous_ = 0;  // the code page to give back; 0 for none (Windows)
};

// The arguments after the program name, in UTF-8. The narrow argv of a
// Windows program holds them in the ANSI code page, which loses Hangul (an
// event's name, 윤 in a lunar date) on most systems, so there they come from
// the wide command line; elsewhere argv already is UTF-8.
std::vector<std::string> Utf8Arguments(int argc, char** argv);

}  // namespace moonsheet::platform
