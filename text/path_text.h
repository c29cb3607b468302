// SPDX-License-Identifier: MIT
// A path as messages name it: UTF-8, shown safely.
#pragma once

#include <filesystem>
#include <string>

namespace moonsheet {

// A path as the messages name it: with the system's separators, and shown
// safely: control characters escaped and a long path cut.
std::string ShownPathText(const std::filesystem::path& path);

// A path as the messages name it in full: absolute (or as it is when the
// current directory cannot be read), with the system's separators, and shown
// safely: control characters escaped and a long path cut.
std::string FullPathText(const std::filesystem::path& path);

}  // namespace moonsheet
