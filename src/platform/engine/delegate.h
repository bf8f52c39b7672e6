// Delegate<void(Args...)>: a comparable callback, so that a handler can be unsubscribed later.
//
//   auto d = Delegate<void()>::Of<&LockItem::Unlock>(item);   // member of a scene object
//   auto f = Delegate<void(int)>::Of<&OnCoins>();             // free function
//   auto l = Delegate<void()>::Bind(&kKey, [] { ... });        // lambda: key chosen by caller
//   auto o = Delegate<void()>::Bind(owner, &kKey, [] { ... }); // lambda that dies with owner
//
// Two delegates are equal when they name the same member (or key) and the same target, by the
// target's identity, never by a bare address. A member is called virtually, so the most derived
// version runs. A delegate whose target is no longer live does nothing when called; while it
// runs, it keeps the target's memory alive, which makes calls from worker threads safe.
#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/engine/object.h"

namespace minihub {

template <class Signature>
class Delegate;

template <class... Args>
class Delegate<void(Args...)> {
 public:
  Delegate() = default;

  template <auto Member, class T>
  requires std::is_base_of_v<Object, T> && std::is_member_function_pointer_v<decltype(Member)>
  static Delegate Of(T& target) {
    Delegate d;
    d.id_ = &Tag<Member>::id;
    d.instance_ = &target;
    d.target_ = std::weak_ptr<const Object>(target.shared_from_this());
    d.hasTarget_ = true;
    d.thunk_ = [](const Delegate& self, Args... args) {
      std::invoke(Member, static_cast<T*>(self.instance_), std::forward<Args>(args)...);
    };
    return d;
  }

  template <auto Function>
  requires(!std::is_member_function_pointer_v<decltype(Function)>) static Delegate Of() {
    Delegate d;
    d.id_ = &Tag<Function>::id;
    d.thunk_ = [](const Delegate&, Args... args) {
      std::invoke(Function, std::forward<Args>(args)...);
    };
    return d;
  }

  // A callable under a key of the caller's choosing (any address unique to the handler).
  static Delegate Bind(const void* key, std::function<void(Args...)> function) {
    Delegate d;
    d.id_ = key;
    d.function_ = std::make_shared<const std::function<void(Args...)>>(std::move(function));
    d.thunk_ = [](const Delegate& self, Args... args) {
      (*self.function_)(std::forward<Args>(args)...);
    };
    return d;
  }

  // As above, skipped once owner is no longer live; equal delegates share key and owner.
  static Delegate Bind(const Object& owner, const void* key,
                       std::function<void(Args...)> function) {
    Delegate d = Bind(key, std::move(function));
    d.target_ = std::weak_ptr<const Object>(owner.shared_from_this());
    d.hasTarget_ = true;
    return d;
  }

  explicit operator bool() const { return thunk_ != nullptr; }

  // True when calling would reach the handler.
  bool IsLive() const {
    if (thunk_ == nullptr) return false;
    if (!hasTarget_) return true;
    std::shared_ptr<const Object> target = target_.lock();
    return target && target->IsLive();
  }

  void operator()(Args... args) const {
    if (thunk_ == nullptr) return;
    if (!hasTarget_) return thunk_(*this, std::forward<Args>(args)...);
    std::shared_ptr<const Object> keep = target_.lock();
    if (!keep || !keep->IsLive()) return;
    thunk_(*this, std::forward<Args>(args)...);
  }

  friend bool operator==(const Delegate& a, const Delegate& b) {
    return a.id_ == b.id_ && a.hasTarget_ == b.hasTarget_ && !a.target_.owner_before(b.target_) &&
           !b.target_.owner_before(a.target_);
  }

 private:
  // One distinct address per bound member or function, so equality needs no function addresses.
  template <auto>
  struct Tag {
    static inline const char id = 0;
  };

  using Thunk = void (*)(const Delegate&, Args...);

  Thunk thunk_ = nullptr;
  const void* id_ = nullptr;
  void* instance_ = nullptr;
  std::weak_ptr<const Object> target_;
  bool hasTarget_ = false;
  std::shared_ptr<const std::function<void(Args...)>> function_;
};

}  // namespace minihub
