// SPDX-License-Identifier: MIT
// Binding Selenday at run time: load it from a trusted absolute path, find
// SolarToLunar and call it with the widths of its exported interface.
#pragma once

#include <filesystem>

#include "calendar/year_table.h"
#include "library/include/selenday.h"

namespace moonsheet {

enum class BindingResult {
  Bound,          // the library stays loaded until the process ends
  NotLoaded,      // nothing was loaded
  ExportMissing,  // the library lacked SolarToLunar and has been released
};

struct SelendayBinding {
  BindingResult result = BindingResult::NotLoaded;
  SolarToLunarFunction solarToLunar = nullptr;  // set when Bound
};

// Loads the library at the absolute path and looks up SolarToLunar by name.
// A library that provides it is never released: the function must stay valid
// for the rest of the process, and each binding holds one more reference.
SelendayBinding BindSolarToLunar(const std::filesystem::path& libraryPath);

// The trusted place of Selenday: beside the running executable in the build
// tree, or the installation's library directory. Never the current directory
// or a path taken from the environment.
std::filesystem::path DefaultLibraryPath();

// One call of SolarToLunar. The month and day travel as unsigned 16-bit
// values; the outputs are the caller's variables, written as the library
// chooses (it may leave the long-month flag as it was).
inline void CallSolarToLunar(SolarToLunarFunction solarToLunar, int32_t year, int16_t month,
                             int16_t day, LunarOutputs& outputs) {
  solarToLunar(year, static_cast<uint16_t>(month), static_cast<uint16_t>(day), &outputs.lunarYear,
               &outputs.lunarMonth, &outputs.lunarDay, &outputs.leapMonth, &outputs.longMonth);
}

}  // namespace moonsheet
