/*
 * Finds the Android bridge among the engine's services and implements the simulated device that
 * can take that place. Install provides the device as an AndroidBridge, Of finds it there, and
 * OpenClass hands out a handle that answers field reads and counts itself as open until it is
 * destroyed.
 */
#include "platform/sdk/android/android_bridge.h"

#include "platform/engine/engine.h"
#include "platform/sdk/android/simulated_android_device.h"

namespace minihub {

namespace {
constexpr const char* kVersionClass = "android.os.Build$VERSION";

// Holds a copy of the level and a share of the counter, not a pointer to the device, so a handle
// can outlive its device.
class VersionClass : public AndroidClass::Handle {
 public:
  VersionClass(int32_t sdkInt, std::shared_ptr<int> open) : sdkInt_(sdkInt), open_(open) {
    ++*open_;
  }
  ~VersionClass() override { --*open_; }
  int32_t GetStaticInt(const std::string& field) const override {
    if (field == "SDK_INT") return sdkInt_;
    throw AndroidBridgeError(std::string("java.lang.NoSuchFieldError: no static int field \"") +
                             field + "\" in " + kVersionClass);
  }

 private:
  int32_t sdkInt_;
  std::shared_ptr<int> open_;
};
}  // namespace

AndroidBridge& AndroidBridge::Of(Engine& engine) {
  if (AndroidBridge* bridge = engine.services().Get<AndroidBridge>()) return *bridge;
  throw AndroidBridgeError("there is no Android runtime bridge on this platform");
}

SimulatedAndroidDevice& SimulatedAndroidDevice::Install(Engine& engine,
                                                        AndroidDeviceSettings settings) {
  auto device = std::make_shared<SimulatedAndroidDevice>(settings);
  engine.services().Provide<AndroidBridge>(device);
  return *device;
}

AndroidClass SimulatedAndroidDevice::OpenClass(const std::string& className) {
  // The name is checked before a handle exists, so a failed open leaves the count unchanged.
  if (className != kVersionClass)
    throw AndroidBridgeError("java.lang.ClassNotFoundException: " + className);
  return AndroidClass(std::make_unique<VersionClass>(settings_.sdkInt, open_));
}

}  // namespace minihub
