// SPDX-License-Identifier: MIT
// A pool of worker threads whose queue of waiting jobs is bounded: when the
// queue is full, Enqueue waits for room, so that what waits beyond it waits
// outside the process (accepted connections in the kernel's backlog)
// instead of in its memory.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace moonsheet::server {

class WorkerPool {
 public:
  // workers threads, and at most waiting jobs queued for them.
  WorkerPool(std::size_t workers, std::size_t waiting);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Queues the job, first waiting for room while the queue is full.
  void Enqueue(std::function<void()> job);

  // Runs every job already queued, then ends the threads.
  void Shutdown();

 private:
  void Work();

  std::size_t waiting_;
  std::mutex mutex_;
  std::condition_variable jobAdded_;
  std::condition_variable spaceFreed_;
  std::deque<std::function<void()>> jobs_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace moonsheet::server
