// SPDX-License-Identifier: MIT
#include "server/worker_pool.h"

#include <utility>

namespace moonsheet::server {

// Runs queued jobs in order on a fixed set of threads, holding the producer back when the queue is
// full. Enqueue sleeps on spaceFreed_ until Work takes a job out, and Work sleeps on jobAdded_
// until one arrives. Shutdown wakes both.
WorkerPool::WorkerPool(std::size_t workers, std::size_t waiting) : waiting_(waiting) {
  threads_.reserve(workers);
  for (std::size_t i = 0; i < workers; ++i) {
    threads_.emplace_back([this] { Work(); });
  }
}

WorkerPool::~WorkerPool() { Shutdown(); }

void WorkerPool::Enqueue(std::function<void()> job) {
  std::unique_lock lock(mutex_);
  spaceFreed_.wait(lock, [this] { return jobs_.size() < waiting_ || stopping_; });
  jobs_.push_back(std::move(job));
  jobAdded_.notify_one();
}

void WorkerPool::Shutdown() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  jobAdded_.notify_all();
  spaceFreed_.notify_all();
  for (std::thread& thread : threads_) {
    // The destructor calls Shutdown again after an explicit call, when the threads are already
    // joined.
    if (thread.joinable()) {
      thread.join();
    }
  }
}

void WorkerPool::Work() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      jobAdded_.wait(lock, [this] { return !jobs_.empty() || stopping_; });
      // Stopping alone does not end a thread: it leaves only once the queue is empty too.
      if (jobs_.empty()) {
        return;
      }
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    spaceFreed_.notify_one();
    job();
  }
}

}  // namespace moonsheet::server
