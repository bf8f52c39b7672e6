// AndroidBridge: the platform's bridge to the phone's Java runtime, as far as the app uses it:
// reading a static field of a platform class.
//
//   AndroidBridge& bridge = AndroidBridge::Of(engine);   // throws where there is no bridge
//   AndroidClass version = bridge.OpenClass("android.os.Build$VERSION");
//   int32_t sdk = version.GetStaticInt("SDK_INT");       // the class is released with `version`
//
// Only a device has the bridge. On any other host (the desktop, tests that provide none) Of
// throws AndroidBridgeError, as the runtime's own bridge does when it cannot start; so do an
// unknown class and an unknown field. Frame thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace minihub {

class Engine;

class AndroidBridgeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A platform class opened through the bridge; released when it goes.
class AndroidClass {
 public:
  class Handle {
   public:
    virtual ~Handle() = default;
    virtual int32_t GetStaticInt(const std::string& field) const = 0;
  };

  explicit AndroidClass(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}
  int32_t GetStaticInt(const std::string& field) const { return handle_->GetStaticInt(field); }

 private:
  std::unique_ptr<Handle> handle_;
};

class AndroidBridge {
 public:
  virtual ~AndroidBridge() = default;
  virtual AndroidClass OpenClass(const std::string& className) = 0;

  // The bridge provided to the engine's services; AndroidBridgeError when there is none.
  static AndroidBridge& Of(Engine& engine);
};

}  // namespace minihub
