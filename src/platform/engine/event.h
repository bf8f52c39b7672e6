// Event<Args...>: a static notification with an ordered subscriber list.
//
//   static inline Event<int> OnCurrencyChange;
//   OnCurrencyChange.Subscribe(Delegate<void(int)>::Of<&Counter::Add>(counter));
//   OnCurrencyChange.Raise(250);
//
// The list is immutable and replaced as a whole (compare-and-swap) on every change, so any
// thread may subscribe, unsubscribe or raise, no lock is held while handlers run, and a Snapshot
// taken earlier never changes. Subscribe appends (duplicates allowed); Unsubscribe removes the last
// equal entry. Raise calls a snapshot in order; an exception from a handler ends the raise and
// propagates.
//
// A list is a length over storage that successive lists share: Subscribe writes the new entry
// into the storage's first unused slot (claimed atomically, so only one list ever grows into
// it) and publishes a longer list over the same storage, so N subscriptions cost O(N) in all.
// Lists never see slots past their length; storage is copied only when full or when the list
// that would grow is not its longest.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <memory>

#include "platform/engine/delegate.h"
#include "platform/portable/atomic_shared_ptr.h"

namespace minihub {

template <class... Args>
class Event {
 public:
  using Handler = Delegate<void(Args...)>;

  // An immutable list of handlers: begin/end, size, empty and [].
  class List {
   public:
    List() = default;
    const Handler* begin() const { return slots_ ? slots_->at(0) : nullptr; }
    const Handler* end() const { return begin() + size_; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const Handler& operator[](size_t i) const { return begin()[i]; }

   private:
    friend class Event;
    // Slots [0, claimed) hold handlers written once each; later lists only add past them.
    class Slots {
     public:
      explicit Slots(size_t capacity)
          : capacity_(capacity), storage_(std::allocator<Handler>().allocate(capacity)) {}
      ~Slots() {
        std::destroy_n(storage_, claimed_.load(std::memory_order_acquire));
        std::allocator<Handler>().deallocate(storage_, capacity_);
      }
      Slots(const Slots&) = delete;
      Slots& operator=(const Slots&) = delete;
      Handler* at(size_t i) const { return storage_ + i; }
      // Writes handler into slot `length` when it is the first unused one; false otherwise.
      bool Append(size_t length, const Handler& handler) {
        if (length >= capacity_ ||
            !claimed_.compare_exchange_strong(length, length + 1, std::memory_order_acq_rel))
          return false;
        std::construct_at(storage_ + length, handler);  // a Delegate's copy does not throw
        return true;
      }

     private:
      const size_t capacity_;
      Handler* const storage_;
      std::atomic<size_t> claimed_{0};
    };
    List(std::shared_ptr<Slots> slots, size_t size) : slots_(std::move(slots)), size_(size) {}

    std::shared_ptr<Slots> slots_;
    size_t size_ = 0;
  };

  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  void Subscribe(const Handler& handler) {
    std::shared_ptr<const List> current = list_.load();
    for (;;) {
      const size_t size = current ? current->size_ : 0;
      std::shared_ptr<typename List::Slots> slots = current ? current->slots_ : nullptr;
      if (!slots || !slots->Append(size, handler)) {
        slots = Copy(current ? current->begin() : nullptr, size, size + 1,
                     std::max<size_t>(8, 2 * size));
        slots->Append(size, handler);
      }
      // On a lost race the claimed slot stays unused: no list is that long over it.
      if (list_.compare_exchange_strong(
              current, std::make_shared<const List>(List(std::move(slots), size + 1))))
        return;
    }
  }

  void Unsubscribe(const Handler& handler) {
    std::shared_ptr<const List> current = list_.load();
    for (;;) {
      if (!current) return;
      const Handler* begin = current->begin();
      const Handler* last = nullptr;
      for (const Handler* h = current->end(); h != begin;)
        if (*--h == handler) {
          last = h;
          break;
        }
      if (last == nullptr) return;
      const size_t at = static_cast<size_t>(last - begin), size = current->size_ - 1;
      auto slots = Copy(begin, at, size, std::max<size_t>(8, size));
      for (size_t i = at; i < size; ++i) slots->Append(i, begin[i + 1]);
      if (list_.compare_exchange_strong(current,
                                        std::make_shared<const List>(List(std::move(slots), size))))
        return;
    }
  }

  void Clear() { list_.store(nullptr); }

  bool HasSubscribers() const {
    std::shared_ptr<const List> list = list_.load();
    return list && !list->empty();
  }

  // The current subscribers; never null.
  std::shared_ptr<const List> Snapshot() const {
    std::shared_ptr<const List> list = list_.load();
    return list ? list : std::make_shared<const List>();
  }

  void Raise(Args... args) const {
    std::shared_ptr<const List> list = list_.load();
    if (!list) return;
    for (const Handler& handler : *list) handler(args...);
  }

 private:
  // New storage of `capacity` slots holding the first `count` handlers from `from`.
  static std::shared_ptr<typename List::Slots> Copy(const Handler* from, size_t count,
                                                    size_t atLeast, size_t capacity) {
    auto slots = std::make_shared<typename List::Slots>(std::max(atLeast, capacity));
    for (size_t i = 0; i < count; ++i) slots->Append(i, from[i]);
    return slots;
  }

  AtomicSharedPtr<const List> list_;
};

}  // namespace minihub
