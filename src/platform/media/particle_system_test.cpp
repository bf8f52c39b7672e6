/*
 * Drives a small two-object scene with the engine's frame clock and with manual Simulate calls,
 * then compares clock, particle count and play state with values worked out by hand. The fixture
 * hangs a child system under the parent's object, so a call can be seen to reach both systems or
 * the parent alone. Within a test the steps build on each other: each expected number depends on
 * the time gathered by the lines before it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/scene_object.h"
#include "platform/media/particle_system.h"
#include "platform/testing/engine_fixture.h"

namespace minihub {
namespace {

// A power of two, so sums of frames are exact in binary and the times can be compared without
// drift.
constexpr double kFrame = 0.125;

// The parent emits 8 a second with a life of 1 s, which makes one particle per frame of 0.125 s.
class ParticleSystemTest : public EngineTest {
 protected:
  ParticleSystemTest() {
    BuildScene([this](Scene& scene) {
      SceneObject& sparks = scene.CreateObject("Sparks");
      parent = &sparks.AddComponent<ParticleSystem>([](ParticleSystem& ps) {
        ps.rateOverTime = 8;
        ps.startLifetime = 1;
      });
      sparks.AddComponent<ParticleSystemRenderer>();
      SceneObject& trail = scene.CreateObject("Trail");
      trail.SetParent(&sparks);
      child = &trail.AddComponent<ParticleSystem>();
    });
  }
  ParticleSystem* parent = nullptr;
  ParticleSystem* child = nullptr;
};

TEST_F(ParticleSystemTest, EngineAdvancesOnScaledTimeAndSimulateByHand) {
  Frames(4, kFrame);
  EXPECT_TRUE(parent->isPlaying()) << "plays on awake";
  EXPECT_DOUBLE_EQ(parent->time(), 0.5);
  EXPECT_EQ(parent->particleCount(), 4);

  // Only the engine's own advance follows the time scale; the Simulate calls below still move the
  // clock while it is 0.
  engine().SetTimeScale(0);
  Frames(4, kFrame);
  EXPECT_DOUBLE_EQ(parent->time(), 0.5) << "stands still at time scale 0";

  // The child also stood at 0.5, so both reach 0.75, and 0.75 s at 8 a second gives 6 particles.
  parent->Simulate(0.25f, /*withChildren=*/true, /*restart=*/false);
  EXPECT_DOUBLE_EQ(parent->time(), 0.75);
  EXPECT_DOUBLE_EQ(child->time(), 0.75);
  EXPECT_EQ(parent->particleCount(), 6);
  parent->Simulate(0.25f, /*withChildren=*/false);
  EXPECT_DOUBLE_EQ(parent->time(), 1.0);
  EXPECT_DOUBLE_EQ(child->time(), 0.75);
  // A restart drops the 1.0 s already played, so both clocks read 0.5 instead of adding to their
  // different positions.
  parent->Simulate(0.5f, true, /*restart=*/true);
  EXPECT_DOUBLE_EQ(parent->time(), 0.5);
  EXPECT_DOUBLE_EQ(child->time(), 0.5);
  EXPECT_TRUE(parent->isPlaying()) << "simulating by hand does not pause it";

  engine().SetTimeScale(1);
  Frames(1, kFrame);
  EXPECT_DOUBLE_EQ(parent->time(), 0.625);
}

TEST_F(ParticleSystemTest, CountsFollowEmissionLifetimeAndStops) {
  Frames(1, kFrame);
  struct Case {
    float simulate;
    int32_t count;
  };
  // 8 a second, each living 1 s: the count rises to 8 and stays there.
  for (const Case& c : {Case{0.875f, 8}, Case{2.0f, 8}}) {
    // The frame above already gave 0.125 s, so the first case ends at 1.0 s and the second at 3.0
    // s.
    parent->Simulate(c.simulate, false);
    EXPECT_EQ(parent->particleCount(), c.count) << parent->time();
  }
  // The cap shows in the count at once, without a further step; it is lifted again so that it
  // can't limit the counts below.
  parent->maxParticles = 5;
  EXPECT_EQ(parent->particleCount(), 5);
  parent->maxParticles = 1000;

  parent->Stop(false);
  EXPECT_FALSE(parent->isEmitting());
  // Stopped at 3.0 s: at 3.5 s only particles born after 2.5 s are still alive, 0.5 x 8 = 4.
  parent->Simulate(0.5f, false);
  EXPECT_EQ(parent->particleCount(), 4) << "the last half second's particles live on";
  parent->Simulate(0.5f, false);
  EXPECT_EQ(parent->particleCount(), 0);
  EXPECT_FALSE(parent->isPlaying());

  parent->looping = false;
  parent->duration = 0.5f;
  parent->Play(false);
  EXPECT_DOUBLE_EQ(parent->time(), 0) << "a finished system starts over";
  // Emission ends at 0.5 s with 4 particles made, and at 1.0 s none of them is yet 1 s old. The
  // system still counts as playing until the last one dies, by 1.5 s.
  parent->Simulate(1.0f, false);
  EXPECT_EQ(parent->particleCount(), 4);
  EXPECT_FALSE(parent->isEmitting());
  parent->Simulate(0.5f, false);
  EXPECT_FALSE(parent->isPlaying());
}

TEST_F(ParticleSystemTest, RendererSortingOrderIsASetting) {
  auto* renderer = parent->object().GetComponent<ParticleSystemRenderer>();
  ASSERT_NE(renderer, nullptr);
  EXPECT_EQ(renderer->sortingOrder, 0);
  FieldContext context;
  FieldsOf<ParticleSystemRenderer>().Read(*renderer, Json::parse(R"({"sortingOrder": 1})"),
                                          context);
  EXPECT_EQ(renderer->sortingOrder, 1);
}

}  // namespace
}  // namespace minihub
