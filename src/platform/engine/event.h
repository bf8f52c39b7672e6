// Event<Args...>: a static notification with an ordered subscriber list.
//
//   static inline Event<int> OnCurrencyChange;
//   OnCurrencyChange.Subscribe(Delegate<void(int)>::Of<&Counter::Add>(counter));
//   OnCurrencyChange.Raise(250);
//
// The list is immutable and replaced as a whole (compare-and-swap) on every change, so any
// thread may subscribe, unsubscribe or raise without locks, and a Snapshot taken earlier never
// changes. Subscribe appends (duplicates allowed); Unsubscribe removes the last equal entry.
// Raise calls a snapshot in order; an exception from a handler ends the raise and propagates.
#pragma once

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

#include "platform/engine/delegate.h"
#include "platform/portable/atomic_shared_ptr.h"

namespace minihub {

template <class... Args>
class Event {
 public:
  using Handler = Delegate<void(Args...)>;
  using List = std::vector<Handler>;

  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  void Subscribe(const Handler& handler) {
    Update([&](List& list) {
      list.push_back(handler);
      return true;
    });
  }

  void Unsubscribe(const Handler& handler) {
    Update([&](List& list) {
      auto last = std::find(list.rbegin(), list.rend(), handler);
      if (last == list.rend()) return false;
      list.erase(std::next(last).base());
      return true;
    });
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
  // change edits a copy and says whether anything changed; retried until the swap succeeds.
  template <class Change>
  void Update(Change change) {
    std::shared_ptr<const List> current = list_.load();
    for (;;) {
      auto next = current ? std::make_shared<List>(*current) : std::make_shared<List>();
      if (!change(*next)) return;
      if (list_.compare_exchange_weak(current, std::shared_ptr<const List>(std::move(next))))
        return;
    }
  }

  AtomicSharedPtr<const List> list_;
};

}  // namespace minihub
