// SimulatedAndroidDevice: the bridge of a simulated phone, whose platform classes hold the
// values of its settings. The runner provides one (its API level is a program option); tests
// provide their own, or none to act out a host without the bridge.
//
//   SimulatedAndroidDevice::Install(engine, {.sdkInt = 20});
//   AndroidBridge::Of(engine).OpenClass("android.os.Build$VERSION").GetStaticInt("SDK_INT");  // 20
#pragma once

#include <cstdint>

#include "platform/sdk/android/android_bridge.h"

namespace minihub {

struct AndroidDeviceSettings {
  int32_t sdkInt = 34;  // android.os.Build$VERSION.SDK_INT, the platform's API level
};

class SimulatedAndroidDevice : public AndroidBridge {
 public:
  explicit SimulatedAndroidDevice(AndroidDeviceSettings settings) : settings_(settings) {}

  // Provides a device with these settings to the engine, replacing any earlier one.
  static SimulatedAndroidDevice& Install(Engine& engine, AndroidDeviceSettings settings = {});

  const AndroidDeviceSettings& settings() const { return settings_; }
  // How many opened classes are still held (each is released when its AndroidClass goes).
  int openClasses() const { return *open_; }

  AndroidClass OpenClass(const std::string& className) override;

 private:
  AndroidDeviceSettings settings_;
  std::shared_ptr<int> open_ = std::make_shared<int>(0);
};

}  // namespace minihub
