// SPDX-License-Identifier: MIT
// The dialog's kept settings as one text, for a front end that stores them
// in a single place (the Windows program keeps them in one registry value,
// which is replaced whole). The first line names the format; then one
// KEY=VALUE per line, LF line ends, with \ escaping \, =, LF and CR.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace moonsheet {

using SettingPairs = std::vector<std::pair<std::string, std::string>>;

// The first line of the text.
inline constexpr std::string_view kSettingsTextHeader = "Moonsheet settings 1";

std::string SettingsText(const SettingPairs& settings);

// The pairs of a settings text, or nothing when it is damaged: another first
// line, a line without =, or an escape that is not one of the four.
std::optional<SettingPairs> ParseSettingsText(std::string_view text);

}  // namespace moonsheet
