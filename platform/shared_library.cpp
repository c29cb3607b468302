// SPDX-License-Identifier: MIT
#include "platform/shared_library.h"

#ifdef _WIN32
#include <windows.h>

#include <vector>
#else
#include <dlfcn.h>
#endif

namespace moonsheet::platform {

// ---------------------------------------------------------------------------
// Windows: the loader and the module's own path.
#ifdef _WIN32

std::string_view SelendayFileName() { return "Selenday.dll"; }

LibraryHandle LoadLibraryFrom(const std::filesystem::path& absolutePath) {
  if (!absolutePath.is_absolute()) {
    return nullptr;
  }
  // The library's dependencies come from its own directory and the system's,
  // never from the current directory.
  HMODULE module =
      LoadLibraryExW(absolutePath.c_str(), nullptr,
                     LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
  return static_cast<LibraryHandle>(module);
}

ExportedFunction FindExport(LibraryHandle library, const char* name) {
  const FARPROC function = GetProcAddress(static_cast<HMODULE>(library), name);
  return reinterpret_cast<ExportedFunction>(reinterpret_cast<void (*)()>(function));
}

void ReleaseLibrary(LibraryHandle library) { FreeLibrary(static_cast<HMODULE>(library)); }

std::filesystem::path ExecutablePath() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD length =
        GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) {
      return {};
    }
    if (length < buffer.size()) {
      return std::filesystem::path(std::wstring(buffer.data(), length));
    }
    buffer.resize(buffer.size() * 2);
  }
}

// ---------------------------------------------------------------------------
// POSIX: the dynamic linker and /proc.
#else

std::string_view SelendayFileName() { return "libselenday.so.1"; }

LibraryHandle LoadLibraryFrom(const std::filesystem::path& absolutePath) {
  if (!absolutePath.is_absolute()) {
    return nullptr;
  }
  return dlopen(absolutePath.c_str(), RTLD_NOW | RTLD_LOCAL);
}

ExportedFunction FindExport(LibraryHandle library, const char* name) {
  void* symbol = dlsym(library, name);
  // POSIX guarantees that a function's address survives the trip through void*.
  return reinterpret_cast<ExportedFunction>(symbol);
}

void ReleaseLibrary(LibraryHandle library) { dlclose(library); }

std::filesystem::path ExecutablePath() {
  std::error_code error;
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : path;
}

#endif

}  // namespace moonsheet::platform
