// SPDX-License-Identifier: MIT
// A real PostgreSQL for the store tests: fixtures/scratch-postgresql makes a
// cluster in a temporary folder and runs it on a free port of 127.0.0.1; the
// cluster is stopped and its folder removed when this object goes.
#pragma once

#include <filesystem>
#include <string>

namespace moonsheet::server::testing {

class ScratchPostgresql {
 public:
  ScratchPostgresql();
  ~ScratchPostgresql();
  ScratchPostgresql(const ScratchPostgresql&) = delete;
  ScratchPostgresql& operator=(const ScratchPostgresql&) = delete;

  // Starts the cluster (made on the first start); false with the reason in
  // problem when it cannot, which the tests report as their reason to skip.
  bool Start(std::string& problem);
  // Stops it: fast, as an administrator does, or immediate, as a crash does.
  bool Stop();
  bool Crash();

  // A new empty database in the cluster, and its address.
  std::string NewDatabase(std::string& problem);
  // The address of the cluster's first database (for administration).
  const std::string& Address() const { return address_; }

 private:
  bool Run(const char* command, std::string& output);

  std::filesystem::path folder_;
  std::string address_;
  int databases_ = 0;
};

}  // namespace moonsheet::server::testing
