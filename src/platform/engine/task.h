// Task: a resumable routine of a component (a C++20 coroutine).
//
//   Task Blink() {
//     for (;;) {
//       co_await WaitSeconds{0.5f};   // scaled game time
//       ...
//     }
//   }
//   StartTask(Blink(), "blink");      // runs at once to its first wait; the component owns it
//   StopTask("blink");
//
// Calling a coroutine only creates the task, suspended. Waits resume in the engine's frame
// (never inside the call that began them): WaitSeconds / WaitRealSeconds / NextFrame /
// WaitUntil / any operation with isDone() at step 3, EndOfFrame at step 4. A task may
// `co_await` another Task, which then runs as part of it. A task ends with its owner's
// deactivation or destruction; stopping a task that is running right now takes effect when it
// next suspends.
#pragma once

#include <concepts>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace minihub {

class Scheduler;

class [[nodiscard]] Task {
 public:
  struct promise_type {
    std::coroutine_handle<> continuation;
    std::exception_ptr exception;

    Task get_return_object() { return Task(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    auto final_suspend() noexcept {
      struct ToContinuation {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
          auto next = h.promise().continuation;
          return next ? next : std::noop_coroutine();
        }
        void await_resume() noexcept {}
      };
      return ToContinuation{};
    }
    void return_void() {}
    void unhandled_exception() { exception = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Task() = default;
  Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Task& operator=(Task&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  ~Task() { Reset(); }

  bool valid() const { return static_cast<bool>(handle_); }
  bool done() const { return !handle_ || handle_.done(); }
  std::exception_ptr exception() const { return handle_ ? handle_.promise().exception : nullptr; }
  Handle handle() const { return handle_; }

  // Awaiting a task runs it inside the awaiting one; its exception comes out of the co_await.
  auto operator co_await() && noexcept {
    struct Awaiter {
      Handle child;
      bool await_ready() noexcept { return !child || child.done(); }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept {
        child.promise().continuation = parent;
        return child;
      }
      void await_resume() {
        if (child && child.promise().exception) std::rethrow_exception(child.promise().exception);
      }
    };
    return Awaiter{handle_};
  }

 private:
  explicit Task(Handle handle) : handle_(handle) {}
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }

  Handle handle_;
};

// The awaitables. Each queues the suspended handle with the scheduler of the running task.
struct WaitSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const;
  void await_resume() const noexcept {}
};

struct WaitRealSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const;
  void await_resume() const noexcept {}
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const;
  void await_resume() const noexcept {}
};

struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const;
  void await_resume() const noexcept {}
};

// Resumes in the first frame (after this one) in which the predicate is true; tested once a frame.
struct WaitUntil {
  std::function<bool()> predicate;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const;
  void await_resume() const noexcept {}
};

// Any platform operation with an isDone() test: `co_await engine.scenes().LoadSceneAsync(...)`.
template <class Operation>
concept HasIsDone = requires(const Operation& op) {
  { op.isDone() } -> std::convertible_to<bool>;
};

template <HasIsDone Operation>
WaitUntil operator co_await(std::shared_ptr<Operation> operation) {
  return WaitUntil{[operation] { return static_cast<bool>(operation->isDone()); }};
}

}  // namespace minihub
