// AtomicSharedPtr<T>: std::atomic<std::shared_ptr<T>> where the standard library has it;
// otherwise the same interface over the atomic free functions for shared_ptr (libc++).
#pragma once

#include <atomic>
#include <memory>
#include <utility>

namespace minihub {

#if defined(__cpp_lib_atomic_shared_ptr)

template <class T>
using AtomicSharedPtr = std::atomic<std::shared_ptr<T>>;

#else

template <class T>
class AtomicSharedPtr {
 public:
  AtomicSharedPtr() = default;
  AtomicSharedPtr(const AtomicSharedPtr&) = delete;
  AtomicSharedPtr& operator=(const AtomicSharedPtr&) = delete;

  std::shared_ptr<T> load() const { return std::atomic_load(&value_); }
  void store(std::shared_ptr<T> value) { std::atomic_store(&value_, std::move(value)); }
  bool compare_exchange_weak(std::shared_ptr<T>& expected, std::shared_ptr<T> desired) {
    return std::atomic_compare_exchange_weak(&value_, &expected, std::move(desired));
  }
  bool compare_exchange_strong(std::shared_ptr<T>& expected, std::shared_ptr<T> desired) {
    return std::atomic_compare_exchange_strong(&value_, &expected, std::move(desired));
  }

 private:
  std::shared_ptr<T> value_;
};

#endif

}  // namespace minihub
