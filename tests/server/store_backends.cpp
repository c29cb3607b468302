// SPDX-License-Identifier: MIT
#include "store_backends.h"

#include "postgresql_store.h"
#include "scratch_postgresql.h"

namespace moonsheet::server::testing {
namespace {

class PostgresqlBackend final : public StoreBackend {
 public:
  std::unique_ptr<CalendarStore> OpenNew(std::string& problem) override {
    ScratchPostgresql* cluster = SharedPostgresql(problem);
    if (cluster == nullptr) return nullptr;
    database_ = cluster->NewDatabase(problem);
    if (database_.empty()) return nullptr;
    return OpenAgain(problem);
  }
  std::unique_ptr<CalendarStore> OpenAgain(std::string& problem) override {
    return PostgresqlStore::Open(database_, problem);
  }

 private:
  std::string database_;
};

}  // namespace

// Every store gets a database of its own in the one cluster.
ScratchPostgresql* SharedPostgresql(std::string& problem) {
  static std::unique_ptr<ScratchPostgresql> cluster;
  static std::string startProblem;
  if (cluster == nullptr) {
    cluster = std::make_unique<ScratchPostgresql>();
    if (!cluster->Start(startProblem) && startProblem.empty()) startProblem = "it did not start";
  }
  problem = startProblem;
  return startProblem.empty() ? cluster.get() : nullptr;
}

std::vector<std::string> StoreBackendNames() { return {"postgresql"}; }

std::unique_ptr<StoreBackend> MakeStoreBackend(const std::string& name) {
  if (name == "postgresql") return std::make_unique<PostgresqlBackend>();
  return nullptr;
}

}  // namespace moonsheet::server::testing
