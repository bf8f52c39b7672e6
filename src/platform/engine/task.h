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
//
// Lifetime warning: GCC 12 destroys the temporaries of a co_await expression twice when they
// have a destructor (a lambda capturing a string, a shared_ptr or a Ref by value; an awaiter
// holding one; a braced aggregate passed as an argument). So an awaiter written inside
// `co_await` must be trivially destructible (checked here at compile time), WaitUntil's
// predicate too, a task takes no aggregate with a destructor as a parameter (checked here too),
// and tools/check-co-await.sh refuses any other lambda or braced temporary inside a co_await
// expression. State that a wait needs lives in the component or
// in a local of the task, which the predicate captures by reference.
#pragma once

#include <concepts>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/portable/coroutine.h"

namespace minihub {

class Scheduler;

// Has the awaiter interface itself (as opposed to getting one from an operator co_await).
template <class T>
concept IsAwaiter = requires(T& awaiter) {
  { awaiter.await_ready() } -> std::convertible_to<bool>;
};

template <class T>
inline constexpr bool AggregateWithDestructor =
    std::is_aggregate_v<T> && !std::is_trivially_destructible_v<T>;

class [[nodiscard]] Task {
 public:
  struct promise_type {
    std::coroutine_handle<> continuation;
    std::exception_ptr exception;

    promise_type() = default;
    // Sees the task's parameters. A braced aggregate made inside co_await as an argument
    // (`co_await Show(Reward{text, 10})`) is destroyed twice by GCC 12, so no task takes an
    // aggregate with a destructor, by value or by reference.
    template <class... Params>
    explicit promise_type(Params&&...) noexcept {
      static_assert((... && !AggregateWithDestructor<std::remove_cvref_t<Params>>),
                    "A task's parameter must not be an aggregate with a destructor (GCC 12 "
                    "destroys a braced one made inside co_await twice): give the type a "
                    "constructor, or pass its members");
    }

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

    // Every co_await of a task passes here; it only checks the form of what is awaited.
    template <class Awaitable>
    Awaitable&& await_transform(Awaitable&& awaitable) noexcept {
      using Type = std::remove_cvref_t<Awaitable>;
      static_assert(!IsAwaiter<Type> || std::is_lvalue_reference_v<Awaitable> ||
                        std::is_trivially_destructible_v<Type>,
                    "An awaiter made inside co_await must be trivially destructible (GCC 12 "
                    "destroys it twice): name it in a local first, or hold its state elsewhere");
      return std::forward<Awaitable>(awaitable);
    }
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

// Queues h with the running task's scheduler until the predicate holds (the awaiters below).
void QueueUntil(std::coroutine_handle<> h, std::function<bool()> predicate);

// Resumes in the first frame (after this one) in which the predicate is true; tested once a frame.
//   co_await WaitUntil{[this] { return rewardReady; }};
//   bool done = false;  ...  co_await WaitUntil{[&done] { return done; }};
// The predicate captures `this`, references, pointers or numbers, never an object with a
// destructor by value (see the warning above); the compiler refuses that form.
template <class Predicate>
struct WaitUntil {
  static_assert(std::is_trivially_destructible_v<Predicate>,
                "WaitUntil's predicate must be trivially destructible (GCC 12 destroys it twice "
                "inside co_await): capture this, references or pointers, not a string, a "
                "shared_ptr or a Ref by value");
  Predicate predicate;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const { QueueUntil(h, predicate); }
  void await_resume() const noexcept {}
};
template <class Predicate>
WaitUntil(Predicate) -> WaitUntil<Predicate>;

// Any platform operation with an isDone() test, held by a shared_ptr:
//   auto load = engine().scenes().LoadSceneAsync("game");
//   co_await load;              // or co_await engine().scenes().LoadSceneAsync("game");
//   if (load->failed()) ...
template <class Operation>
concept HasIsDone = requires(const Operation& op) {
  { op.isDone() } -> std::convertible_to<bool>;
};

template <HasIsDone Operation>
struct OperationAwaiter {
  std::shared_ptr<Operation> operation;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const {
    QueueUntil(h, [op = operation] { return static_cast<bool>(op->isDone()); });
  }
  void await_resume() const noexcept {}
};

// The awaiter is made here, not in the co_await expression, so the GCC 12 fault cannot reach it.
template <HasIsDone Operation>
OperationAwaiter<Operation> operator co_await(std::shared_ptr<Operation> operation) {
  return OperationAwaiter<Operation>{std::move(operation)};
}

}  // namespace minihub
