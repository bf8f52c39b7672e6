/*
 * Checks sprite choice and particle timing by building scenes, moving the engine clock and
 * comparing the renderer or simulation time with expected values. The sprite changer's random
 * start is checked only for its range; the test then sets index and timer itself to make the next
 * steps predictable. The particle test measures differences in simulation time, so earlier frames
 * do not affect it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/testing/engine_fixture.h"
#include "widgets/change_market_sprite.h"
#include "widgets/particle_no_time_scale.h"
#include "widgets/sprite_renderer_sprite_changer.h"

namespace minihub {
namespace {

// Creates new sprites on each call, so a test keeps the list and compares the renderer against its
// entries.
std::vector<SpriteRef> Sprites(std::initializer_list<const char*> names) {
  std::vector<SpriteRef> sprites;
  for (const char* name : names) sprites.push_back(std::make_shared<Sprite>(Sprite{name, name}));
  return sprites;
}

class SpriteChangerTest : public EngineTest {
 protected:
  // The frame at the end runs scene start, so the changer has already picked a sprite or disabled
  // itself when it is returned.
  SpriteRendererSpriteChanger& Build(std::vector<SpriteRef> sprites, bool withRenderer = true) {
    SpriteRendererSpriteChanger* changer = nullptr;
    BuildScene([&](Scene& scene) {
      SceneObject& o = scene.CreateObject("Slime");
      if (withRenderer) renderer = &o.AddComponent<SpriteRenderer>();
      changer = &o.AddComponent<SpriteRendererSpriteChanger>(
          [&](SpriteRendererSpriteChanger& c) { c.sprites = sprites; });
    });
    Frames(1);
    return *changer;
  }
  SpriteRenderer* renderer = nullptr;
};

TEST_F(SpriteChangerTest, StartsOnARandomSpriteAndWrapsAfterTheLast) {
  auto sprites = Sprites({"a", "b", "c"});
  SpriteRendererSpriteChanger& changer = Build(sprites);
  ASSERT_TRUE(changer.isActiveAndEnabled());
  // These are assertions, not expectations, because the index is used on the list right below.
  ASSERT_GE(changer.currentSpriteNum, 0);
  ASSERT_LT(changer.currentSpriteNum, 3);
  EXPECT_EQ(renderer->sprite, sprites[changer.currentSpriteNum]);

  // Puts the changer on the last sprite with a full period left, whatever the random start was.
  changer.currentSpriteNum = 2;
  changer.ChangeSprite(2);
  changer.timerChange = changer.timeChange;
  // The period is 1 second: 0.95 leaves 0.05 on the timer, and the further 0.1 crosses zero, so
  // the index goes from 2 to 3 and wraps to 0.
  Seconds(0.95);
  EXPECT_EQ(renderer->sprite, sprites[2]);
  Seconds(0.1);
  EXPECT_EQ(changer.currentSpriteNum, 0);
  EXPECT_EQ(renderer->sprite, sprites[0]);

  changer.ChangeSprite(7);  // outside the list: nothing
  EXPECT_EQ(renderer->sprite, sprites[0]);
}

TEST_F(SpriteChangerTest, DisablesItselfWithoutSpritesOrRenderer) {
  // An empty list with a renderer, then a sprite without one: either gap alone is enough to
  // disable the changer.
  EXPECT_FALSE(Build({}).enabled());
  EXPECT_FALSE(Build(Sprites({"a"}), false).enabled());
}

TEST_F(EngineTest, ChangeMarketSpriteShowsThePlatformsBadge) {
  auto sprites = Sprites({"appstore", "googleplay"});
  struct Case {
    const char* platform;
    std::vector<SpriteRef> sprites;
    SpriteRef shown;
  };
  // Android takes index 1 and iOS index 0. The last case has a single sprite, so index 1 does not
  // exist and the renderer stays empty.
  const Case cases[] = {{"Android", sprites, sprites[1]},
                        {"IPhonePlayer", sprites, sprites[0]},
                        {"Android", Sprites({"only"}), nullptr}};
  for (const Case& c : cases) {
    engine().app().platform = c.platform;
    SpriteRenderer* renderer = nullptr;
    BuildScene([&](Scene& scene) {
      SceneObject& badge = scene.CreateObject("Badge");
      renderer = &badge.AddComponent<SpriteRenderer>();
      badge.AddComponent<ChangeMarketSprite>([&](ChangeMarketSprite& m) {
        m.sprites = c.sprites;
        m.spriteRend = *renderer;
      });
    });
    // Read right after the build, without running a frame.
    EXPECT_EQ(renderer->sprite, c.shown) << c.platform;
  }
  // Comes from the third case, the only one whose list is too short.
  EXPECT_TRUE(log.Contains("ChangeMarketSprite on Badge has no sprite at index 1"));
}

TEST_F(EngineTest, ParticleNoTimeScaleRunsParticlesOnRealTimeWhilePaused) {
  ParticleSystem* ps = nullptr;
  ParticleSystem* child = nullptr;
  ParticleSystemRenderer* renderer = nullptr;
  BuildScene([&](Scene& scene) {
    SceneObject& sparks = scene.CreateObject("Sparks");
    ps = &sparks.AddComponent<ParticleSystem>();
    renderer = &sparks.AddComponent<ParticleSystemRenderer>();
    sparks.AddComponent<ParticleNoTimeScale>();
    child = &scene.CreateObject("Glow", &sparks).AddComponent<ParticleSystem>();
  });
  // Checked before any frame, since the order is set at creation.
  EXPECT_EQ(renderer->sortingOrder, 1);
  Frames(1);

  struct Case {
    float timeScale;
    double seconds;
    double advanced;  // simulation seconds gained
  };
  // At scale 0 only the component moves the particles, by 1 second of real time. At 1 the engine
  // moves them alone; a second step from the component would give 2. At 0.5 the component also
  // stays out, leaving 0.5.
  for (const Case& c : {Case{0, 1, 1}, Case{1, 1, 1}, Case{0.5f, 1, 0.5}}) {
    engine().SetTimeScale(c.timeScale);
    double before = ps->time();
    double childBefore = child->time();
    Seconds(c.seconds);
    EXPECT_NEAR(ps->time() - before, c.advanced, 0.02) << c.timeScale;
    // The child has no component of its own and must advance by the same amount as its parent.
    EXPECT_NEAR(child->time() - childBefore, c.advanced, 0.02) << c.timeScale;
  }
}

}  // namespace
}  // namespace minihub
