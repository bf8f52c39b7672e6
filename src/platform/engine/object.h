// Object: the common base of scene objects and components, the things a Ref can point at.
//
// Objects are always held by shared_ptr (the scene owns them); everyone else holds a Ref.
// "Live" means the object exists and its destruction has not begun. Liveness is revoked at the
// start of a destruction, never in a destructor, and the test is safe from any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace minihub {

class Object : public std::enable_shared_from_this<Object> {
 public:
  Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() = default;

  bool IsLive() const { return live_.load(std::memory_order_acquire); }

 protected:
  void Revoke() { live_.store(false, std::memory_order_release); }

 private:
  std::atomic<bool> live_{true};
};

}  // namespace minihub
