// SPDX-License-Identifier: MIT
// Writes a committed calendar table from its engine.
// Usage: write_calendar_tables official|model OUTPUT_FILE
// scripts/regenerate-tables writes both; a test checks that the committed
// files are what this writes.
#include <cstring>
#include <exception>
#include <fstream>
#include <iostream>
#include <string>

#include "calendar_tables/generator/table_text.h"

namespace {

using calendar_tables_generator::Require;

struct Table {
  const char* name;
  const char* source;  // what the table holds the results of
  std::string (*text)();
};

constexpr Table kTables[] = {
    {"official", "the official calendar's engine (official_calendar/)",
     calendar_tables_generator::OfficialTableText},
    {"model", "the model's search (calendar_unit/)", calendar_tables_generator::ModelTableText},
};

void WriteTable(const Table& table, const std::string& path) {
  const std::string text = table.text();
  std::ofstream out(path, std::ios::binary);
  Require(static_cast<bool>(out), "cannot open " + path);
  out << "// SPDX-License-Identifier: MIT\n"
      << "// Generated from " << table.source << " by calendar_tables/generator:\n"
      << "// remake it with scripts/regenerate-tables (write_calendar_tables " << table.name
      << " FILE);\n"
      << "// a test fails while it differs from what that writes.\n"
      << text;
  out.flush();
  Require(static_cast<bool>(out), "cannot write " + path);
  out.close();
  Require(!out.fail(), "cannot close " + path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3) {
    for (const Table& table : kTables) {
      if (std::strcmp(argv[1], table.name) != 0) continue;
      try {
        WriteTable(table, argv[2]);
      } catch (const std::exception& error) {
        std::cerr << "write_calendar_tables: " << error.what() << "\n";
        return 1;
      }
      return 0;
    }
  }
  std::cerr << "usage: write_calendar_tables official|model OUTPUT_FILE\n";
  return 2;
}
