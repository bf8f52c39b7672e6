/*
 * Checks the bridge on an engine with a simulated device and on one without: field reads, the
 * errors for unknown names, and the count of open classes.
 */
#include "platform/sdk/android/android_bridge.h"

#include <gtest/gtest.h>

#include "platform/sdk/android/simulated_android_device.h"
#include "platform/testing/engine_fixture.h"

namespace minihub {
namespace {

using AndroidBridgeTest = EngineTest;

TEST_F(AndroidBridgeTest, ADeviceAnswersItsApiLevelAndReleasesTheClass) {
  SimulatedAndroidDevice& device = SimulatedAndroidDevice::Install(engine(), {.sdkInt = 20});
  {
    AndroidClass version = AndroidBridge::Of(engine()).OpenClass("android.os.Build$VERSION");
    EXPECT_EQ(version.GetStaticInt("SDK_INT"), 20);
    EXPECT_EQ(device.openClasses(), 1);
    // A failed read throws but does not release the class.
    EXPECT_THROW(version.GetStaticInt("RELEASE"), AndroidBridgeError);
  }
  // The inner block has ended and destroyed version, which takes the count from 1 back to 0.
  EXPECT_EQ(device.openClasses(), 0);
  EXPECT_THROW(device.OpenClass("android.os.Nothing"), AndroidBridgeError);
}

TEST_F(AndroidBridgeTest, AHostWithoutTheBridgeFailsToOpenIt) {
  EXPECT_THROW(AndroidBridge::Of(engine()), AndroidBridgeError);
}

}  // namespace
}  // namespace minihub
