/*
 * Checks who hears of a trigger, in which order, and what is left out, by having each handler
 * write a line to the log. Each test compares the whole log, so an extra or missing call fails it
 * as surely as a wrong one.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/media/physics.h"
#include "platform/testing/engine_fixture.h"

namespace minihub {
namespace {

using ::testing::ElementsAre;

class Toucher : public Component {
 public:
  // Set by a test to make this component's handler throw instead of logging.
  bool fail = false;
  void OnTriggerEnter(SceneObject& other) override {
    if (fail) throw std::runtime_error("bad trigger");
    Log::Info(object().name() + " touched by " + other.name());
  }
};

class PhysicsTest : public EngineTest {
 protected:
  PhysicsTest() {
    BuildScene([this](Scene& scene) {
      a = &scene.CreateObject("A");
      a->AddComponent<Toucher>();
      // Two of the same type on A show that each component is told, not just the first found.
      a->AddComponent<Toucher>();
      b = &scene.CreateObject("B");
      b->AddComponent<Toucher>();
    });
    Frames(1);
    // Drops whatever the scene's start logged, so the tests see only their own lines.
    log.Clear();
  }
  SceneObject* a = nullptr;
  SceneObject* b = nullptr;
};

TEST_F(PhysicsTest, BothObjectsHearOfTheOther) {
  Physics::TriggerEnter(*a, *b);
  EXPECT_THAT(log.Texts(), ElementsAre("A touched by B", "A touched by B", "B touched by A"));
}

TEST_F(PhysicsTest, InactiveDisabledAndThrowingHandlersAreLeftOut) {
  // With one of A's two components disabled, a single line is left for A; B's throw becomes a log
  // entry and does not reach the caller.
  a->GetComponents<Toucher>()[0]->SetEnabled(false);
  b->GetComponent<Toucher>()->fail = true;
  Physics::TriggerEnter(*a, *b);
  EXPECT_THAT(log.Texts(),
              ElementsAre("A touched by B", "Toucher.OnTriggerEnter threw: bad trigger"));
  log.Clear();
  a->SetActive(false);
  Physics::TriggerEnter(*a, *b);
  Physics::TriggerEnter(*b, *a);
  EXPECT_THAT(log.Texts(), ElementsAre()) << "neither side hears of an inactive object";
}

}  // namespace
}  // namespace minihub
