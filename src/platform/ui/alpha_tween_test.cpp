/*
 * Checks the tween's effect on a label's alpha by stepping frames of fixed length. The shared
 * scene fades from 1 to 0 over one second, so each tenth of a second moves the factor by 0.1; the
 * last test builds its own scene with a separate target.
 */
#include <gtest/gtest.h>

#include "platform/testing/engine_fixture.h"
#include "platform/ui/alpha_tween.h"
#include "platform/ui/label.h"

namespace minihub {
namespace {

class AlphaTweenTest : public EngineTest {
 protected:
  AlphaTweenTest() {
    BuildScene([this](Scene& scene) {
      SceneObject& o = scene.CreateObject("Fade");
      // Differs from both ends of the fade, so an unwanted write by the tween would show.
      label = &o.AddComponent<Label>([](Label& l) { l.color.a = 0.7f; });
      tween = &o.AddComponent<AlphaTween>([](AlphaTween& t) {
        t.from = 1;
        t.to = 0;
        t.duration = 1;
      });
    });
    Frames(1);  // the tween has started
  }
  // Runs frames of 0.1 s of game time.
  void Tenths(int count) { Frames(count, 0.1); }

  Label* label = nullptr;
  AlphaTween* tween = nullptr;
};

TEST_F(AlphaTweenTest, PlaysForwardAndReverseOverGameTime) {
  EXPECT_FLOAT_EQ(label->alpha(), 0.7f);  // a tween that never played leaves the alpha alone
  tween->ResetToBeginning();
  EXPECT_FLOAT_EQ(label->alpha(), 1);
  tween->PlayForward();
  Tenths(4);
  // Four steps bring the factor to 0.4, and 1 + (0 - 1) * 0.4 is 0.6.
  EXPECT_NEAR(label->alpha(), 0.6f, 1e-5);
  EXPECT_TRUE(tween->isPlaying());
  // Eleven steps in all, one more than needed, so rounding in the sum of tenths cannot leave the
  // tween short of its end.
  Tenths(7);
  EXPECT_FLOAT_EQ(label->alpha(), 0);
  EXPECT_FALSE(tween->isPlaying());

  tween->PlayReverse();
  Tenths(5);
  EXPECT_NEAR(label->alpha(), 0.5f, 1e-5);
  engine().SetTimeScale(0);  // game time stands still, and so does the tween
  Tenths(5);
  EXPECT_NEAR(label->alpha(), 0.5f, 1e-5);
  engine().SetTimeScale(1);
  tween->object().SetActive(false);
  Tenths(5);
  EXPECT_NEAR(tween->factor(), 0.5f, 1e-5);
  tween->object().SetActive(true);
  // Five steps would cover the remaining half; the sixth again absorbs rounding.
  Tenths(6);
  EXPECT_FLOAT_EQ(label->alpha(), 1);
  EXPECT_FALSE(tween->isPlaying());
}

TEST_F(AlphaTweenTest, ToggleGoesTowardsTheOtherEndFromWhereverItIs) {
  tween->Toggle();  // a fresh tween rests at its beginning
  EXPECT_TRUE(tween->forward());
  Tenths(3);
  tween->Toggle();  // back from 0.3, not from the far end
  EXPECT_FALSE(tween->forward());
  Tenths(1);
  // One step back from 0.3. Had the toggle jumped to the far end first, this would be 0.9.
  EXPECT_NEAR(tween->factor(), 0.2f, 1e-5);
  Tenths(5);
  EXPECT_FLOAT_EQ(label->alpha(), 1);
  tween->Toggle();
  // The toggle has just turned the tween forward, so finishing puts the factor at 1 and the alpha
  // at 0.
  tween->Finish();
  EXPECT_FLOAT_EQ(label->alpha(), 0);
  EXPECT_FALSE(tween->isPlaying());
}

TEST_F(AlphaTweenTest, ResetThenPlayForwardRestartsFromTheBeginning) {
  tween->PlayForward();
  tween->Finish();
  // Without this the factor would still be 1, and playing forward would have nowhere to go.
  tween->ResetToBeginning();
  EXPECT_FALSE(tween->isPlaying());
  EXPECT_FLOAT_EQ(label->alpha(), 1);
  tween->PlayForward();
  Tenths(2);
  EXPECT_NEAR(label->alpha(), 0.8f, 1e-5);
}

TEST_F(AlphaTweenTest, WithoutADurationItReachesTheEndAtOnce) {
  tween->duration = 0;
  tween->PlayForward();
  EXPECT_FLOAT_EQ(label->alpha(), 0);
  EXPECT_FALSE(tween->isPlaying());
  // The last play was forward, so this one runs in reverse and finishes at factor 0, where the
  // alpha is 1.
  tween->Toggle();
  EXPECT_FLOAT_EQ(label->alpha(), 1);
}

TEST_F(AlphaTweenTest, DrivesItsTargetAndKeepsAlphaInRange) {
  Label* other = nullptr;
  BuildScene([&](Scene& scene) {
    SceneObject& o = scene.CreateObject("Panel");
    other = &scene.CreateObject("Text", &o).AddComponent<Label>();
    tween = &o.AddComponent<AlphaTween>([&](AlphaTween& t) {
      // Both ends lie outside the range of an alpha, so the raw values -1 and 3 must reach the
      // label as 0 and 1.
      t.from = -1;
      t.to = 3;
      t.duration = 0;
      t.target = other;
    });
  });
  tween->ResetToBeginning();
  EXPECT_FLOAT_EQ(other->alpha(), 0);
  tween->PlayForward();
  EXPECT_FLOAT_EQ(other->alpha(), 1);
  Destroy(other->object());
  tween->PlayReverse();  // its widget is gone: nothing to fade, nothing else is touched
  // The factor still returns to 0 without a widget, giving -1 + 4 * 0, and value() reports it
  // unclamped.
  EXPECT_FLOAT_EQ(tween->value(), -1);
}

}  // namespace
}  // namespace minihub
