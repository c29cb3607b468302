// SPDX-License-Identifier: MIT
// The texts of the committed tables, each from its engine: what
// write_calendar_tables writes below the lines that say what made the file.
#pragma once

#include <stdexcept>
#include <string>

namespace calendar_tables_generator {

// calendar_tables/official_table_data.cpp, from the official calendar (official_calendar/).
std::string OfficialTableText();

// calendar_tables/model_table_data.cpp, from the model's search (calendar_unit/).
std::string ModelTableText();

inline void Require(bool condition, const std::string& what) {
  if (!condition) throw std::runtime_error(what);
}

}  // namespace calendar_tables_generator
