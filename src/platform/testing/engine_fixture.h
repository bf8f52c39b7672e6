// EngineTest: the fixture every component test starts from.
//
// Each test gets a fresh Engine over a MemoryStore, a manual wall clock (set to
// 2024-01-15T10:00:00Z in a UTC+2 zone unless a test changes it), a log capture and a seeded
// random source. Restart() acts out a new app process on the same store.
//
//   TEST_F(EngineTest, Example) {
//     SceneObject& o = BuildScene([](Scene& s) { s.CreateObject("A").AddComponent<Foo>(); });
//     Frames(3);
//     EXPECT_TRUE(log.Contains("..."));
//   }
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/math.h"
#include "platform/prefs/memory_store.h"

namespace minihub {

class EngineTest : public ::testing::Test {
 protected:
  EngineTest();
  ~EngineTest() override;

  Engine& engine() { return *engine_; }
  // Builds and loads a scene named "test" (or `name`) at once, without running a frame.
  void BuildScene(const SceneBuilder& builder, const std::string& name = "test");
  void Frames(int count = 1, double dt = 1.0 / 60) { engine_->StepFrames(count, dt); }
  void Seconds(double seconds, double dt = 1.0 / 60) { engine_->StepSeconds(seconds, dt); }
  // Taps the object (or the topmost widget at point) and runs the frame that delivers the tap.
  void Tap(SceneObject& object);
  void TapAt(Vector2 point);
  // Ends this process and starts a new one on the same store (and clock).
  void Restart();

  MemoryStore store;
  ManualClock clock;
  LogCapture log;
  std::function<void(EngineOptions&)> configure;  // applied at each (re)start

 private:
  void StartEngine();
  std::unique_ptr<Engine> engine_;
};

}  // namespace minihub
