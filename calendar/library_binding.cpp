// SPDX-License-Identifier: MIT
#include "calendar/library_binding.h"

#include "platform/shared_library.h"

namespace moonsheet {
namespace {

// The export the command calls, looked up by its undecorated name.
constexpr const char* kSolarToLunarName = "SolarToLunar";

}  // namespace

SelendayBinding BindSolarToLunar(const std::filesystem::path& libraryPath) {
  const platform::LibraryHandle library = platform::LoadLibraryFrom(libraryPath);
  if (library == nullptr) {
    return {BindingResult::NotLoaded, nullptr};
  }
  const platform::ExportedFunction function = platform::FindExport(library, kSolarToLunarName);
  if (function == nullptr) {
    platform::ReleaseLibrary(library);
    return {BindingResult::ExportMissing, nullptr};
  }
  return {BindingResult::Bound, reinterpret_cast<SolarToLunarFunction>(function)};
}

std::filesystem::path DefaultLibraryPath() {
  const std::filesystem::path executable = platform::ExecutablePath();
  if (executable.empty()) {
    return {};
  }
  const std::filesystem::path directory = executable.parent_path();
  const std::filesystem::path fileName(platform::SelendayFileName());
  std::filesystem::path besideExecutable = directory / fileName;
#ifdef _WIN32
  // Windows installs a program's DLLs beside it, and only there is it looked for.
  return besideExecutable;
#else
  std::error_code error;
  if (std::filesystem::exists(besideExecutable, error)) {
    return besideExecutable;
  }
  // Installed: the library directory as seen from the program directory.
  return (directory / MOONSHEET_BINDIR_TO_LIBDIR / fileName).lexically_normal();
#endif
}

}  // namespace moonsheet
