/*
 * Checks how frame times become fixed steps and how pointer input becomes taps or drags on a scene
 * object. The pacing cases compare step counts for lists of times; the gesture test drives an
 * engine scene and reads a file-level click counter that its fixture zeroes first.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/web/frame_pacer.h"
#include "app/web/pointer_gesture.h"
#include "platform/testing/engine_fixture.h"
#include "platform/ui/image.h"

namespace minihub {
namespace {

TEST(FramePacerTest, FixedStepsCaughtUpWithRealTimeAndBoundedAfterAGap) {
  // Times are in seconds and a step is 1/60 s. At 120 Hz a frame is half a step, so every second
  // one runs a step; a 60 s gap would be 3600 steps but yields 4.
  struct Case {
    const char* what;
    std::vector<double> times;
    std::vector<int> steps;
  } cases[] = {
      {"60 Hz", {0, 1 / 60.0, 2 / 60.0, 3 / 60.0}, {1, 1, 1, 1}},
      {"120 Hz: every other frame",
       {0, 1 / 120.0, 2 / 120.0, 3 / 120.0, 4 / 120.0},
       {1, 0, 1, 0, 1}},
      {"30 Hz: two a frame", {0, 1 / 30.0, 2 / 30.0}, {1, 2, 2}},
      {"a hidden page's gap runs only a few", {0, 60, 60 + 1 / 60.0}, {1, 4, 1}},
      {"a clock that goes back starts again", {5, 1, 1 + 1 / 60.0}, {1, 1, 1}},
  };
  for (const Case& c : cases) {
    // A new pacer for each case, because StepsAt depends on the times given before.
    FramePacer pacer;
    std::vector<int> steps;
    for (double t : c.times) steps.push_back(pacer.StepsAt(t));
    EXPECT_EQ(steps, c.steps) << c.what;
  }
}

int clicks = 0;
class CountClicks : public Component {
 public:
  void OnClick() override { ++clicks; }
};

class PointerGestureTest : public EngineTest {
 protected:
  PointerGestureTest() {
    clicks = 0;
    BuildScene([](Scene& scene) {
      SceneObject& button = scene.CreateObject("Button");
      // The frame scales by a third: 540 / 3 = 180, 960 / 3 = 320 and 300 / 3 = 100 pixels wide,
      // hence 130..230.
      button.transform().localPosition = {540, 960, 0};
      button.AddComponent<Image>([](Image& i) {
        i.size = {300, 300};
        i.colliderEnabled = true;
      });
      button.AddComponent<CountClicks>();
    });
    Frames(1);
  }
  ScreenFrame frame = ScreenFrame::Fit(360, 640);  // the button: 130..230 x 270..370
  PointerGesture finger;
};

TEST_F(PointerGestureTest, AStillPressIsATapAndAMovedOneIsADrag) {
  finger.Down(engine(), frame, {180, 320});
  finger.Move(engine(), frame, {185, 322});  // within the slop
  finger.Up(engine(), frame, {185, 322});
  Frames(1);
  EXPECT_EQ(clicks, 1);

  finger.Down(engine(), frame, {150, 320});
  // 50 pixels along but still on the button, so the movement alone must cancel the tap.
  finger.Move(engine(), frame, {200, 320});
  EXPECT_TRUE(finger.dragging());
  finger.Up(engine(), frame, {200, 320});
  Frames(1);
  EXPECT_EQ(clicks, 1) << "a drag is no tap";

  finger.Up(engine(), frame, {180, 320});  // a release without a press
  finger.Down(engine(), frame, {20, 20});  // beside the button
  finger.Up(engine(), frame, {20, 20});
  Frames(1);
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace minihub
