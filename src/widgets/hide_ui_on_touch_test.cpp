#include "widgets/hide_ui_on_touch.h"

#include <gtest/gtest.h>

#include "platform/testing/engine_fixture.h"
#include "platform/ui/image.h"
#include "platform/ui/input.h"
#include "platform/ui/label.h"

namespace minihub {
namespace {

// Counts the frames at which the tween changed direction (each toggle flips it).
class FlipCounter : public Component {
 public:
  Ref<AlphaTween> tween;
  int flips = 0;
  bool last = false;
  void OnFrame() override {
    if (tween && tween->forward() != last) {
      last = tween->forward();
      flips++;
    }
  }
};

class HideUIOnTouchTest : public EngineTest {
 protected:
  HideUIOnTouchTest() {
    BuildScene([this](Scene& scene) {
      SceneObject& ui = scene.CreateObject("UI");
      ui.AddComponent<Label>();
      AlphaTween& t = ui.AddComponent<AlphaTween>();
      SceneObject& button = scene.CreateObject("Button");
      button.transform().localPosition = {500, 500, 0};
      button.AddComponent<Image>([](Image& i) { i.colliderEnabled = true; });
      hide = &scene.CreateObject("Game").AddComponent<HideUIOnTouch>(
          [&](HideUIOnTouch& h) { h.uiTweenList = {Ref<AlphaTween>(t)}; });
      counter = &scene.CreateObject("Counter").AddComponent<FlipCounter>(
          [&](FlipCounter& c) { c.tween = t; });
    });
    Frames(1);
  }

  int Press(Vector2 where = {10, 10}) {
    int finger = Input::Current().PressAt(where);
    Frames(1);
    return finger;
  }
  void Release(int finger) {
    Input::Current().Release(finger);
    Frames(1);
  }
  bool Hidden() const { return counter->last; }  // the tween plays towards hidden

  HideUIOnTouch* hide = nullptr;
  FlipCounter* counter = nullptr;
};

TEST_F(HideUIOnTouchTest, HoldThenReleaseHidesAndShowsOnceAfterTheDelay) {
  int finger = Press();
  Frames(1);
  EXPECT_TRUE(hide->isHided);
  Seconds(2);  // held: stays hidden, no show pending
  EXPECT_TRUE(Hidden());
  EXPECT_FALSE(hide->delayedTaskStarted);

  Release(finger);
  EXPECT_TRUE(hide->delayedTaskStarted);
  EXPECT_TRUE(hide->IsTaskRunning("DelayedTask"));
  Seconds(0.9);
  EXPECT_TRUE(Hidden());
  Seconds(0.2);
  EXPECT_FALSE(Hidden());
  EXPECT_FALSE(hide->isHided);
  Seconds(2);
  EXPECT_EQ(counter->flips, 2);  // out once, back once
}

TEST_F(HideUIOnTouchTest, TouchDuringThePendingShowCancelsIt) {
  Release(Press());
  Seconds(0.5);
  int finger = Press();
  EXPECT_FALSE(hide->delayedTaskStarted);
  EXPECT_FALSE(hide->IsTaskRunning("DelayedTask"));
  Seconds(1.5);  // still holding: the cancelled show never comes
  EXPECT_TRUE(Hidden());

  Release(finger);
  Seconds(0.9);
  EXPECT_TRUE(Hidden());
  Seconds(0.2);
  EXPECT_FALSE(Hidden());
  EXPECT_EQ(counter->flips, 2);
}

TEST_F(HideUIOnTouchTest, AfterACompletedCycleATapHidesUntilALaterTouch) {
  Release(Press());
  Seconds(1.2);
  ASSERT_FALSE(Hidden());
  ASSERT_TRUE(hide->delayedTaskStarted);  // the finished task leaves the flag set

  Release(Press());  // one frame of touch
  Seconds(3);
  EXPECT_TRUE(Hidden());  // no rule shows it: the flag still says a show is pending

  int finger = Press();  // a touch while hidden clears the flag
  EXPECT_FALSE(hide->delayedTaskStarted);
  Release(finger);
  Seconds(0.9);
  EXPECT_TRUE(Hidden());
  Seconds(0.2);
  EXPECT_FALSE(Hidden());
  EXPECT_EQ(counter->flips, 4);
}

TEST_F(HideUIOnTouchTest, TouchOnAUIElementDoesNotCount) {
  int finger = Press({500, 500});
  EXPECT_EQ(Input::Current().touchCount(), 1);
  EXPECT_FALSE(hide->CheckIfTouch());
  Seconds(1);
  EXPECT_FALSE(hide->isHided);
  EXPECT_EQ(counter->flips, 0);
  Release(finger);
}

TEST_F(HideUIOnTouchTest, DelayFollowsScaledTime) {
  Release(Press());
  engine().SetTimeScale(0);
  Seconds(3);
  EXPECT_TRUE(Hidden());
  engine().SetTimeScale(1);
  Seconds(1.1);
  EXPECT_FALSE(Hidden());
}

}  // namespace
}  // namespace minihub
