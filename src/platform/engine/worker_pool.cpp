/*
 * Runs jobs from one shared queue and lets callers wait for them or chain more. Run, RunUntil and
 * ContinueWith wrap the caller's function in a job that catches what it throws and hands it to
 * Finish, which marks the task done, wakes waiters and queues the continuations. With threads,
 * Loop takes the jobs; without them RunOne does, called from Wait and RunQueued. Jobs run with the
 * pool's mutex released, so they can queue more work.
 */
#include "platform/engine/worker_pool.h"

#include <chrono>

#include "platform/portable/threads.h"

namespace minihub {

bool WorkTask::isDone() const {
  std::lock_guard lock(mutex_);
  return done_;
}

bool WorkTask::IsFaulted() const {
  std::lock_guard lock(mutex_);
  return exception_ != nullptr;
}

std::exception_ptr WorkTask::exception() const {
  std::lock_guard lock(mutex_);
  return exception_;
}

void WorkTask::Wait() const {
  if constexpr (!kHasThreads) {
    while (!isDone() && pool_.RunOne()) {
    }
  }
  std::unique_lock lock(mutex_);
  doneChanged_.wait(lock, [&] { return done_; });
}

std::shared_ptr<WorkTask> WorkTask::ContinueWith(std::function<void(WorkTask&)> next) {
  std::shared_ptr<WorkTask> continuation(new WorkTask(pool_));
  auto job = [self = shared_from_this(), continuation, next = std::move(next)] {
    std::exception_ptr error;
    try {
      next(*self);
    } catch (...) {
      error = std::current_exception();
    }
    continuation->Finish(error);
  };
  {
    // Checked under the lock that Finish takes: the job is either stored before Finish swaps the
    // list out, or sees done_ and is queued below, so it is neither lost nor queued twice.
    std::lock_guard lock(mutex_);
    if (!done_) {
      continuations_.push_back(std::move(job));
      return continuation;
    }
  }
  pool_.Enqueue(std::move(job));
  return continuation;
}

void WorkTask::Finish(std::exception_ptr error) {
  std::vector<std::function<void()>> continuations;
  {
    std::lock_guard lock(mutex_);
    done_ = true;
    exception_ = error;
    continuations.swap(continuations_);
  }
  doneChanged_.notify_all();
  for (auto& job : continuations) pool_.Enqueue(std::move(job));
}

WorkerPool::WorkerPool(int threads) {
  if constexpr (!kHasThreads) threads = 0;
  // threads_ is the last member, so the mutex, the condition and the queue exist before a worker
  // started here uses them.
  for (int i = 0; i < threads; i++) threads_.emplace_back([this] { Loop(); });
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

std::shared_ptr<WorkTask> WorkerPool::Run(std::function<void()> work) {
  std::shared_ptr<WorkTask> task(new WorkTask(*this));
  Enqueue([task, work = std::move(work)] {
    std::exception_ptr error;
    try {
      work();
    } catch (...) {
      error = std::current_exception();
    }
    task->Finish(error);
  });
  return task;
}

std::shared_ptr<WorkTask> WorkerPool::RunUntil(std::function<bool()> step) {
  std::shared_ptr<WorkTask> task(new WorkTask(*this));
  // One attempt; on not done, queues itself again (for the next round without threads). The
  // queue holds the attempt; the attempt knows itself only weakly.
  auto attempt = std::make_shared<std::function<void()>>();
  *attempt = [this, task, step = std::move(step), self = std::weak_ptr(attempt)] {
    bool done = false;
    std::exception_ptr error;
    try {
      if constexpr (kHasThreads) {
        while (!step()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        done = true;
      } else {
        done = step();
      }
    } catch (...) {
      error = std::current_exception();
      done = true;
    }
    if (done) {
      task->Finish(error);
      return;
    }
    std::lock_guard lock(mutex_);
    // lock() succeeds because the job now running holds the attempt. A strong `self` would make
    // the function own itself and never be freed.
    nextRound_.push_back([again = self.lock()] { (*again)(); });
  };
  Enqueue([attempt] { (*attempt)(); });
  return task;
}

void WorkerPool::WaitIdle() {
  if constexpr (!kHasThreads) {
    // Round after round until no step waits any more (as a worker would wait for it).
    for (;;) {
      RunQueued();
      std::lock_guard lock(mutex_);
      if (nextRound_.empty()) break;
    }
  }
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return queue_.empty() && busy_ == 0; });
}

void WorkerPool::RunQueued() {
  if constexpr (!kHasThreads) {
    {
      std::lock_guard lock(mutex_);
      // Taken over once, before the loop: a step that is still not done goes back to nextRound_
      // and can't keep this call spinning.
      for (auto& job : nextRound_) queue_.push_back(std::move(job));
      nextRound_.clear();
    }
    while (RunOne()) {
    }
  }
}

bool WorkerPool::RunOne() {
  std::function<void()> job;
  {
    std::lock_guard lock(mutex_);
    if (queue_.empty()) return false;
    job = std::move(queue_.front());
    queue_.pop_front();
  }
  StandInThread worker;
  job();
  return true;
}

void WorkerPool::Enqueue(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(job));
  }
  changed_.notify_all();
}

void WorkerPool::Loop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) return;  // stopping, and everything queued has run
    std::function<void()> job = std::move(queue_.front());
    queue_.pop_front();
    // Raised under the same lock as the pop, so WaitIdle can't find the pool idle while this job
    // is in flight.
    busy_++;
    lock.unlock();
    job();
    // Frees the job's captures while unlocked but still counted busy: their destructors may call
    // Enqueue, which takes this non-recursive mutex.
    job = nullptr;
    lock.lock();
    busy_--;
    changed_.notify_all();
  }
}

}  // namespace minihub
