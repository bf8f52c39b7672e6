// AtomicSharedPtr<T>: a shared_ptr that threads load, store and compare-and-swap at once (the
// interface of std::atomic<std::shared_ptr<T>>).
//
// Not the standard library's: libstdc++ 12's std::atomic<std::shared_ptr> releases its lock
// after a load with relaxed order, so the pointer read in a load is not ordered before the
// next writer's store of it. That is a data race (ThreadSanitizer reports it), and on a CPU that
// may reorder a load after a later store (ARM) a load could pair the new pointer with the old
// control block. libc++ has no std::atomic<std::shared_ptr> at all.
//
// Here a one-byte spin lock guards the pointer, held only to copy or swap it; the pointer a
// store or swap replaces is released after the lock, since releasing it may run destructors.
#pragma once

#include <atomic>
#include <memory>
#include <thread>
#include <utility>

namespace minihub {

template <class T>
class AtomicSharedPtr {
 public:
  AtomicSharedPtr() = default;
  AtomicSharedPtr(const AtomicSharedPtr&) = delete;
  AtomicSharedPtr& operator=(const AtomicSharedPtr&) = delete;

  std::shared_ptr<T> load() const {
    Guard guard(locked_);
    return value_;
  }

  void store(std::shared_ptr<T> value) {
    Guard guard(locked_);
    value_.swap(value);
  }

  // Replaces the value with `desired` when it is `expected` (same pointer, same owner);
  // otherwise sets `expected` to the value and returns false.
  bool compare_exchange_strong(std::shared_ptr<T>& expected, std::shared_ptr<T> desired) {
    std::shared_ptr<T> replaced;  // released after the guard
    Guard guard(locked_);
    if (value_ == expected && !value_.owner_before(expected) && !expected.owner_before(value_)) {
      replaced = std::exchange(value_, std::move(desired));
      return true;
    }
    replaced = std::exchange(expected, value_);
    return false;
  }
  bool compare_exchange_weak(std::shared_ptr<T>& expected, std::shared_ptr<T> desired) {
    return compare_exchange_strong(expected, std::move(desired));
  }

 private:
  class Guard {
   public:
    explicit Guard(std::atomic<bool>& locked) : locked_(locked) {
      while (locked_.exchange(true, std::memory_order_acquire)) {
        while (locked_.load(std::memory_order_relaxed)) std::this_thread::yield();
      }
    }
    ~Guard() { locked_.store(false, std::memory_order_release); }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

   private:
    std::atomic<bool>& locked_;
  };

  mutable std::atomic<bool> locked_{false};
  std::shared_ptr<T> value_;
};

}  // namespace minihub
