// SPDX-License-Identifier: MIT
#include "server/group_commit.h"

#include <algorithm>
#include <utility>

namespace moonsheet::server {

GroupCommit::GroupCommit(RunGroup run, std::size_t maxGroup)
    : run_(std::move(run)), maxGroup_(std::max<std::size_t>(maxGroup, 1)) {}

void GroupCommit::Write(StoreWrite& write) {
  Queued mine{&write};
  std::unique_lock lock(mutex_);
  waiting_.push_back(&mine);
  while (!mine.done) {
    if (leading_) {
      done_.wait(lock);
      continue;
    }
    // Lead the next group: the oldest writes waiting, this one among them
    // unless more than a group came before it.
    leading_ = true;
    const std::size_t count = std::min(waiting_.size(), maxGroup_);
    std::vector<Queued*> group(waiting_.begin(), waiting_.begin() + static_cast<long>(count));
    waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<long>(count));
    lock.unlock();
    std::vector<StoreWrite*> writes;
    writes.reserve(group.size());
    for (Queued* waiting : group) {
      writes.push_back(waiting->write);
    }
    std::stable_sort(writes.begin(), writes.end(),
                     [](const StoreWrite* a, const StoreWrite* b) { return a->Id() < b->Id(); });
    try {
      run_(writes);
    } catch (...) {
      // Out of memory midway: the store rolls back what it began.
      for (StoreWrite* failed : writes) {
        failed->status = StoreStatus::Unavailable;
      }
    }
    lock.lock();
    for (Queued* waiting : group) {
      waiting->done = true;
    }
    leading_ = false;
    done_.notify_all();
  }
}

std::size_t GroupCommit::Waiting() {
  const std::lock_guard lock(mutex_);
  return waiting_.size();
}

}  // namespace moonsheet::server
