// SPDX-License-Identifier: MIT
// The few services of the operating system the generate command needs:
// loading a shared library from an absolute path and finding an export in it,
// and the running executable's path.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace moonsheet::platform {

// An opaque handle of a loaded library; null when nothing is loaded.
using LibraryHandle = void*;
// Any exported function; cast to its real type before calling it.
using ExportedFunction = void (*)();

// The library's file name in this platform's build and installation.
std::string_view SelendayFileName();

// Loads the library at the absolute path, resolving its symbols at once.
// Returns null when it cannot be loaded, and for a relative path, which would
// let the platform's search places decide what gets loaded.
LibraryHandle LoadLibraryFrom(const std::filesystem::path& absolutePath);

// The function exported under the name, or null.
ExportedFunction FindExport(LibraryHandle library, const char* name);

// Drops this process's reference to the library.
void ReleaseLibrary(LibraryHandle library);

// The absolute path of the running executable; empty when unknown.
std::filesystem::path ExecutablePath();

}  // namespace moonsheet::platform
