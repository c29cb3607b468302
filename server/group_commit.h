// SPDX-License-Identifier: MIT
// Group commit for the stores: the writes that arrive while a transaction is
// being committed wait together, and the next transaction carries them all,
// so that one sync of the disk makes a whole group durable. A write's call
// returns only after the transaction that carried it committed (or failed):
// nothing is acknowledged before it is on the disk.
//
// The first caller that finds no transaction running leads: it takes the
// writes waiting (its own among them), has the store run them in one
// transaction, and wakes their callers; a caller whose write is still
// waiting then leads the next group.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "server/calendar_store.h"

namespace moonsheet::server {

// One write of a group, with its answer.
struct StoreWrite {
  enum class Kind { Create, Replace, Delete };
  Kind kind = Kind::Create;
  const StoredCalendar* calendar = nullptr;  // Create
  std::string readId;                        // Replace and Delete
  int64_t expectedVersion = 0;
  const std::string* choices = nullptr;  // Replace; Delete: the choices it keeps
  int64_t changedAt = 0;
  // Set by the store: Ok (with newVersion for Replace and Delete), or why not.
  StoreStatus status = StoreStatus::Unavailable;
  int64_t newVersion = 0;
  // The read id the write concerns, by which a group is ordered.
  const std::string& Id() const { return kind == Kind::Create ? calendar->readId : readId; }
};

class GroupCommit {
 public:
  // Runs the writes of one group in one transaction and sets each one's
  // status; when the transaction does not commit, every write of it must
  // answer Unavailable. The writes come ordered by read id, so that stores
  // of one database (several instances) take the rows' locks in one order.
  using RunGroup = std::function<void(std::span<StoreWrite* const>)>;

  // maxGroup: the most writes one transaction carries.
  GroupCommit(RunGroup run, std::size_t maxGroup);

  // Runs the write in the next group, and returns when its group is done.
  void Write(StoreWrite& write);

  // The writes waiting for a group, not yet taken by one.
  std::size_t Waiting();

 private:
  struct Queued {
    StoreWrite* write;
    bool done = false;
  };

  const RunGroup run_;
  const std::size_t maxGroup_;
  std::mutex mutex_;
  std::condition_variable done_;
  std::vector<Queued*> waiting_;
  bool leading_ = false;
};

// The most writes one transaction of the stores carries: enough that a
// burst of creations shares a few syncs, few enough that no write waits
// long behind the others of its group.
inline constexpr std::size_t kMaxWritesPerCommit = 256;

}  // namespace moonsheet::server
