// SPDX-License-Identifier: MIT
#include "tests/server/store_backends.h"

#include <unistd.h>

#include <filesystem>

#include "server/store_factory.h"
#include "tests/server/scratch_postgresql.h"

namespace moonsheet::server::testing {
namespace {

// SQLite: a file in a state folder of its own, removed with the backend.
class SqliteBackend final : public StoreBackend {
 public:
  ~SqliteBackend() override { Remove(); }
  std::unique_ptr<CalendarStore> OpenNew(std::string& problem) override {
    Remove();
    // mkdtemp replaces the six X's in place, so the path must be a writable string. folder_ takes
    // it only after success, so Remove never deletes a folder that was not made here.
    std::string pattern =
        (std::filesystem::temp_directory_path() / "moonsheet-store-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      problem = "cannot make a temporary folder";
      return nullptr;
    }
    folder_ = pattern;
    return OpenAgain(problem, StoreMigrations());
  }
  std::unique_ptr<CalendarStore> OpenAgain(std::string& problem,
                                           std::span<const Migration> migrations) override {
    // Uses the folder the last OpenNew left, so stores opened this way share one database.
    return OpenStore("", folder_, {}, problem, migrations);
  }

 private:
  void Remove() {
    if (folder_.empty()) return;
    // With an error_code remove_all reports a failure instead of throwing; the destructor runs
    // this too, and an exception leaving it would end the program.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
    folder_.clear();
  }
  std::filesystem::path folder_;
};

// Holds just a database name: the cluster is shared between backends, and a further OpenNew moves
// on to another database.
class PostgresqlBackend final : public StoreBackend {
 public:
  std::unique_ptr<CalendarStore> OpenNew(std::string& problem) override {
    ScratchPostgresql* cluster = SharedPostgresql(problem);
    if (cluster == nullptr) return nullptr;
    database_ = cluster->NewDatabase(problem);
    if (database_.empty()) return nullptr;
    return OpenAgain(problem, StoreMigrations());
  }
  std::unique_ptr<CalendarStore> OpenAgain(std::string& problem,
                                           std::span<const Migration> migrations) override {
    return OpenStore(database_, {}, {}, problem, migrations);
  }

 private:
  std::string database_;
};

}  // namespace

// Every store gets a database of its own in the one cluster.
ScratchPostgresql* SharedPostgresql(std::string& problem) {
  static std::unique_ptr<ScratchPostgresql> cluster;
  static std::string startProblem;
  // cluster stays set after a failed start, so later calls give the same problem again without a
  // second try.
  if (cluster == nullptr) {
    cluster = std::make_unique<ScratchPostgresql>();
    // An empty startProblem means success below, so a failure without a message needs this text.
    if (!cluster->Start(startProblem) && startProblem.empty()) startProblem = "it did not start";
  }
  problem = startProblem;
  return startProblem.empty() ? cluster.get() : nullptr;
}

// Each name must be known to MakeStoreBackend, and also ends a test's name, where GoogleTest takes
// only letters, digits and underscores.
std::vector<std::string> StoreBackendNames() { return {"sqlite", "postgresql"}; }

std::unique_ptr<StoreBackend> MakeStoreBackend(const std::string& name) {
  if (name == "sqlite") return std::make_unique<SqliteBackend>();
  if (name == "postgresql") return std::make_unique<PostgresqlBackend>();
  return nullptr;
}

}  // namespace moonsheet::server::testing
