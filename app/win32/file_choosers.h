// SPDX-License-Identifier: MIT
// The system's common dialogs for the events file and the folder, and the
// folder the file goes to when none is chosen.
#pragma once

#include <windows.h>

#include <filesystem>
#include <optional>

namespace moonsheet::win32 {

// The events file to read; nothing when the user cancels.
std::optional<std::filesystem::path> ChooseEventsFileToOpen(HWND owner);

// The events file to write (asks before replacing one); nothing when the
// user cancels.
std::optional<std::filesystem::path> ChooseEventsFileToSave(HWND owner);

// A folder of the file system, starting at current; nothing on cancel.
std::optional<std::filesystem::path> ChooseFolder(HWND owner, const std::filesystem::path& current);

// The user's Documents folder; empty when the system cannot name it.
std::filesystem::path DefaultFolder();

}  // namespace moonsheet::win32
