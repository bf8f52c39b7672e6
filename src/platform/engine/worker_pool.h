// A small pool of worker threads for work that must not run on the frame thread.
//
//   auto task = engine.workers().Run([] { ... });          // runs on a worker
//   auto next = task->ContinueWith([](WorkTask& done) { ... });
//
// A task keeps an exception that escaped it in its result (IsFaulted, exception()); nothing
// reaches std::terminate. Destroying the pool finishes every queued task first. A build without
// threads (platform/portable/threads.h) has no workers: the engine runs the queued work at the
// start of each frame (RunQueued), and waiting for a task runs the queue on the waiting thread;
// the work then runs on a stand-in thread (platform/portable/threads.h).
#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace minihub {

class WorkerPool;

class WorkTask : public std::enable_shared_from_this<WorkTask> {
 public:
  bool isDone() const;
  bool IsFaulted() const;
  std::exception_ptr exception() const;
  void Wait() const;

  // Runs `next` on the pool once this task has finished (at once if it has).
  std::shared_ptr<WorkTask> ContinueWith(std::function<void(WorkTask&)> next);

 private:
  friend class WorkerPool;
  explicit WorkTask(WorkerPool& pool) : pool_(pool) {}
  void Finish(std::exception_ptr error);

  WorkerPool& pool_;
  mutable std::mutex mutex_;
  mutable std::condition_variable doneChanged_;
  bool done_ = false;
  std::exception_ptr exception_;
  std::vector<std::function<void()>> continuations_;
};

class WorkerPool {
 public:
  explicit WorkerPool(int threads = 2);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  std::shared_ptr<WorkTask> Run(std::function<void()> work);
  // Runs `step` until it returns true, for work that waits on something the frame thread does
  // (a simulated SDK on hold). With threads a worker runs it again every millisecond; without
  // them, once a frame (a waiting job cannot block the only thread).
  std::shared_ptr<WorkTask> RunUntil(std::function<bool()> step);
  // Blocks until no task is queued or running (or, for RunUntil, waiting to be done).
  void WaitIdle();
  // Without threads, runs every queued task here (and what they queue, but a RunUntil step
  // that is not done waits for the next call); with them, nothing.
  void RunQueued();

 private:
  friend class WorkTask;
  void Enqueue(std::function<void()> job);
  void Loop();
  bool RunOne();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::function<void()>> queue_;
  std::deque<std::function<void()>> nextRound_;  // without threads: RunUntil steps not done yet
  int busy_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace minihub
