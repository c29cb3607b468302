// SPDX-License-Identifier: MIT
// The threads that do a request's slow work (the store, feed generation) off
// the I/O threads, behind a bounded queue: when the queue is full a task is
// refused at once, so the caller answers 503 instead of letting latency climb.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace moonsheet::server {

class WorkPool {
 public:
  WorkPool(std::size_t threads, std::size_t queued);
  ~WorkPool();  // runs the tasks already queued, then ends the threads
  WorkPool(const WorkPool&) = delete;
  WorkPool& operator=(const WorkPool&) = delete;

  // Queues the task; false (and the task dropped) when the queue is full or
  // the pool is stopping.
  bool TrySubmit(std::function<void()> task);

  // Drops the tasks not yet started and waits at most wait for those
  // running; true when every thread has ended. After false the process must
  // end without running destructors (a task still holds what they free).
  bool StopWithin(std::chrono::milliseconds wait);

 private:
  void Work();

  std::size_t queued_;
  std::mutex mutex_;
  std::condition_variable added_;
  std::deque<std::function<void()>> tasks_;
  bool stopping_ = false;
  std::size_t running_ = 0;
  std::condition_variable idle_;
  std::vector<std::thread> threads_;
};

}  // namespace moonsheet::server
