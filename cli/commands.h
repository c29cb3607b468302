// SPDX-License-Identifier: MIT
// The commands of moonsheet-cli, one file each; each returns the exit status.
#pragma once

#include "cli/command_line.h"

namespace moonsheet::cli {

// The file of the years (generate_command.cpp).
int RunGenerate(const CommandLine& line);

// convert: single dates from one calendar to the other (convert_command.cpp).
int RunConvert(const CommandLine& line);

// compare: the months where the model and the official calendar differ
// (compare_command.cpp).
int RunCompare(const CommandLine& line);

// today: today's lunar date and the next family days (today_command.cpp).
int RunToday(const CommandLine& line);

}  // namespace moonsheet::cli
