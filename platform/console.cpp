// SPDX-License-Identifier: MIT
#include "platform/console.h"

#ifdef _WIN32
#include <windows.h>

// After windows.h, whose types it uses.
#include <shellapi.h>
#endif

namespace moonsheet::platform {

#ifdef _WIN32

Utf8Console::Utf8Console() : previous_(GetConsoleOutputCP()) {
  if (previous_ != 0) {
    SetConsoleOutputCP(CP_UTF8);
  }
}

Utf8Console::~Utf8Console() {
  if (previous_ != 0) {
    SetConsoleOutputCP(previous_);
  }
}

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> result;
  if (wide == nullptr) {
    for (int i = 1; i < argc; ++i) {
      if (argv[i] != nullptr) {
        result.emplace_back(argv[i]);
      }
    }
    return result;
  }
  for (int i = 1; i < count; ++i) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
    // The -1 length makes size count the terminating null: a three-byte Hangul syllable gives 4,
    // and the string gets 3. An empty argument (1) or a failed conversion (0) still adds an empty
    // string, so later arguments keep their positions.
    std::string text(size > 1 ? static_cast<std::size_t>(size - 1) : 0, '\0');
    if (size > 1) {
      WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, text.data(), size, nullptr, nullptr);
    }
    result.push_back(std::move(text));
  }
  // One block holds both the pointers and the strings, so a single call frees them.
  LocalFree(wide);
  return result;
}

#else

Utf8Console::Utf8Console() = default;
Utf8Console::~Utf8Console() = default;

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
  // With argc 0 both ends are argv, which gives an empty vector instead of a range starting past
  // its end.
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

#endif

}  // namespace moonsheet::platform
