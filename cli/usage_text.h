// SPDX-License-Identifier: MIT
// The texts of moonsheet-cli --help, and the line that points to them.
#pragma once

#include <string>
#include <string_view>

#include "text/language.h"

namespace moonsheet::cli {

// The text of --help in the language.
std::string UsageText(Language language = Language::Korean);

// The line after the message of arguments that cannot be read.
std::string_view SeeHelpText(Language language);

}  // namespace moonsheet::cli
