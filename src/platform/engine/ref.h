// Ref<T>: a weak reference to a scene object or component you do not own.
//
//   Ref<LockItem> current = item;        // from a T& or T*
//   if (current) current->Unlock();      // true only while the target is live
//   auto keep = current.Lock();          // worker threads: keeps the memory for the call
//
// A destroyed target reads as absent; a new object never takes over an old one's identity,
// and WasSet() tells "destroyed" from "never set". On the frame thread, a pointer from get()
// stays valid until the frame's release step (between frames: until the outermost command has
// returned), because memory is released only then.
#pragma once

#include <memory>
#include <type_traits>

#include "platform/engine/object.h"

namespace minihub {

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
  Ref(T* target) {        // NOLINT(google-explicit-constructor)
    if (target != nullptr) ptr_ = std::shared_ptr<T>(ObjectOf(target)->shared_from_this(), target);
  }
  Ref(T& target) : Ref(&target) {}  // NOLINT(google-explicit-constructor)
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
      : ptr_(other.ptr_) {}  // NOLINT(google-explicit-constructor)

  explicit operator bool() const { return get() != nullptr; }

  // The target while it is live, else nullptr.
  T* get() const {
    std::shared_ptr<T> p = ptr_.lock();
    return p && ObjectOf(p.get())->IsLive() ? p.get() : nullptr;
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }

  // Shares ownership of a live target's memory (not its liveness) for as long as it is held.
  std::shared_ptr<T> Lock() const {
    std::shared_ptr<T> p = ptr_.lock();
    return p && ObjectOf(p.get())->IsLive() ? p : nullptr;
  }

  bool WasSet() const {
    return ptr_.owner_before(std::weak_ptr<T>{}) || std::weak_ptr<T>{}.owner_before(ptr_);
  }
  void Reset() { ptr_.reset(); }

  // Same target (by identity, live or not).
  template <class U>
  bool operator==(const Ref<U>& other) const {
    return !ptr_.owner_before(other.ptr_) && !other.ptr_.owner_before(ptr_);
  }
  bool operator==(const T* target) const { return *this == Ref(const_cast<T*>(target)); }

 private:
  template <class U>
  friend class Ref;

  static const Object* ObjectOf(const T* p) { return static_cast<const Object*>(p); }

  std::weak_ptr<T> ptr_;
};

}  // namespace minihub
