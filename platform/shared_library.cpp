// SPDX-License-Identifier: MIT
#include "shared_library.h"

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#define MOONSHEET_X86 1
#include <xmmintrin.h>
#endif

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

// ---------------------------------------------------------------------------
// Floating-point settings, the same on every x86 system.
#ifdef MOONSHEET_X86

namespace {

// x87 control word: every exception masked (bits 0-5), 53-bit significand
// (precision control, bits 8-9 = 10), rounding to nearest (bits 10-11 = 00).
constexpr uint16_t kX87ExceptionMasks = 0x003F;
constexpr uint16_t kX87PrecisionAndRounding = 0x0F00;
constexpr uint16_t kX87Double = 0x0200;
// MXCSR: every exception masked (bits 7-12), rounding to nearest (bits 13-14
// = 00), denormals kept (flush-to-zero bit 15 and denormals-are-zero bit 6 clear).
constexpr uint32_t kSseDefault = 0x1F80;

uint16_t ReadX87Control() {
  uint16_t control = 0;
  __asm__ __volatile__("fnstcw %0" : "=m"(control));
  return control;
}

void WriteX87Control(uint16_t control) { __asm__ __volatile__("fldcw %0" : : "m"(control)); }

}  // namespace

ConversionFloatingPoint::ConversionFloatingPoint()
    : savedX87Control_(ReadX87Control()), savedSseControl_(_mm_getcsr()) {
  const uint16_t control = static_cast<uint16_t>((savedX87Control_ & ~kX87PrecisionAndRounding) |
                                                 kX87Double | kX87ExceptionMasks);
  WriteX87Control(control);
  _mm_setcsr(kSseDefault);
}

ConversionFloatingPoint::~ConversionFloatingPoint() {
  _mm_setcsr(savedSseControl_);
  WriteX87Control(savedX87Control_);
}

#else

// Other processors keep their default settings, which are these.
ConversionFloatingPoint::ConversionFloatingPoint() = default;
ConversionFloatingPoint::~ConversionFloatingPoint() = default;

#endif

}  // namespace moonsheet::platform
