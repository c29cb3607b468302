// SPDX-License-Identifier: MIT
#include "server/work_pool.h"

#include <utility>

namespace moonsheet::server {

// Runs submitted tasks on a fixed set of threads that share one queue under one mutex. TrySubmit
// refuses instead of waiting, and Work takes tasks in order until the pool is stopping and the
// queue is empty. So the destructor drains the queue, while StopWithin empties it first and waits
// only for what runs.
WorkPool::WorkPool(std::size_t threads, std::size_t queued) : queued_(queued) {
  threads_.reserve(threads);
  for (std::size_t i = 0; i < threads; ++i) {
    threads_.emplace_back([this] { Work(); });
  }
}

WorkPool::~WorkPool() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  added_.notify_all();
  for (std::thread& thread : threads_) {
    // StopWithin may have joined the threads already, and joining one twice throws.
    if (thread.joinable()) {
      thread.join();
    }
  }
}

bool WorkPool::StopWithin(std::chrono::milliseconds wait) {
  std::deque<std::function<void()>> dropped;
  {
    std::unique_lock lock(mutex_);
    stopping_ = true;
    dropped.swap(tasks_);
  }
  added_.notify_all();
  // The dropped tasks answer their requests as they go (a responder never
  // used sends 500), outside the lock.
  dropped.clear();
  std::unique_lock lock(mutex_);
  if (!idle_.wait_for(lock, wait, [this] { return running_ == 0; })) {
    return false;
  }
  lock.unlock();
  for (std::thread& thread : threads_) {
    thread.join();
  }
  return true;
}

bool WorkPool::TrySubmit(std::function<void()> task) {
  {
    const std::lock_guard lock(mutex_);
    if (stopping_ || tasks_.size() >= queued_) {
      return false;
    }
    tasks_.push_back(std::move(task));
  }
  added_.notify_one();
  return true;
}

void WorkPool::Work() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      added_.wait(lock, [this] { return !tasks_.empty() || stopping_; });
      if (tasks_.empty()) {
        return;
      }
      task = std::move(tasks_.front());
      tasks_.pop_front();
      // Counted under the lock that took the task, so StopWithin cannot see zero while a task is
      // between queue and run.
      ++running_;
    }
    task();
    // What the task captured is freed before the pool can count as idle.
    task = nullptr;
    const std::lock_guard lock(mutex_);
    if (--running_ == 0) {
      idle_.notify_all();
    }
  }
}

}  // namespace moonsheet::server
