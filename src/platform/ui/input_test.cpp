/*
 * Checks how queued taps and presses reach components, which widget a point hits, and how fingers
 * are counted. Clicks components write the hooks and bound methods that run into the shared calls
 * list, whose contents and order are then compared. Calls through input() only queue, so a frame
 * must run before their effect shows; a check made before that frame proves that nothing happens
 * early.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/session/session_commands.h"
#include "platform/testing/engine_fixture.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/input.h"
#include "platform/ui/modal_backdrop.h"

namespace minihub {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Shared by the recorders of the whole scene, so it shows order across objects. InputTest clears
// it, since it outlives a test.
std::vector<std::string> calls;

class Clicks : public Component {
 public:
  std::string tag;
  void OnClick() override { calls.push_back(tag + ".OnClick"); }
  void OnPress(bool down) override { calls.push_back(tag + (down ? ".down" : ".up")); }
  void First() { calls.push_back(tag + ".First"); }
  void Second() { calls.push_back(tag + ".Second"); }
  void Throw() { throw std::runtime_error("boom"); }
  void DestroySelf() { Destroy(object()); }
  void TurnColliderOff() { object().GetComponent<Button>()->colliderEnabled = false; }
};

// A widget of `size` centred at (x, y) with a collider, and a recorder.
SceneObject& Place(Scene& scene, const std::string& name, float x, float y, int depth,
                   SceneObject* parent = nullptr) {
  SceneObject& o = scene.CreateObject(name, parent);
  o.transform().localPosition = {x, y, 0};
  o.AddComponent<Image>([&](Image& i) {
    i.size = {100, 100};
    i.depth = depth;
    i.colliderEnabled = true;
  });
  o.AddComponent<Clicks>([&](Clicks& c) { c.tag = name; });
  return o;
}

class InputTest : public EngineTest {
 protected:
  InputTest() { calls.clear(); }
  SceneObject& Object(const char* path) { return *engine().scenes().FindObject(path); }
  Input& input() { return Input::Of(engine()); }
};

TEST_F(InputTest, TapRunsOnClickHooksAndTheButtonsClickListInComponentOrder) {
  BuildScene([](Scene& scene) {
    SceneObject& o = scene.CreateObject("B");
    o.AddComponent<Clicks>([](Clicks& c) { c.tag = "before"; });
    auto& target = scene.CreateObject("T").AddComponent<Clicks>([](Clicks& c) { c.tag = "t"; });
    o.AddComponent<Button>([&](Button& b) {
      // The thrower sits between working entries and Second is listed twice: one failure must not
      // end the list, and a duplicate entry runs twice.
      b.clickList = {Delegate<void()>::Of<&Clicks::Second>(target),
                     Delegate<void()>::Of<&Clicks::Throw>(target),
                     Delegate<void()>::Of<&Clicks::First>(target),
                     Delegate<void()>::Of<&Clicks::Second>(target)};
    });
    o.AddComponent<Clicks>([](Clicks& c) { c.tag = "after"; });
  });
  input().Tap(Object("B"));
  EXPECT_THAT(calls, IsEmpty());  // delivered with the frame's input, not inside the call
  Frames(1);
  EXPECT_THAT(calls,
              ElementsAre("before.OnClick", "t.Second", "t.First", "t.Second", "after.OnClick"));
  EXPECT_TRUE(log.Contains("Button.click threw: boom"));  // logged; the rest still run
}

TEST_F(InputTest, WhatATapByObjectDoesNotReach) {
  // One case per object: inactive itself, inactive through its parent, recorder disabled, and a
  // Button with its collider off.
  BuildScene([](Scene& scene) {
    Place(scene, "Hidden", 0, 0, 0).SetActive(false);
    SceneObject& parent = scene.CreateObject("Parent");
    Place(scene, "Child", 0, 0, 0, &parent);
    parent.SetActive(false);
    Place(scene, "Off", 0, 0, 0).GetComponent<Clicks>()->SetEnabled(false);
    SceneObject& noCollider = scene.CreateObject("NoCollider");
    noCollider.AddComponent<Clicks>([](Clicks& c) { c.tag = "NoCollider"; });
    auto& target = scene.CreateObject("T").AddComponent<Clicks>([](Clicks& c) { c.tag = "t"; });
    noCollider.AddComponent<Button>([&](Button& b) {
      b.colliderEnabled = false;
      b.clickList = {Delegate<void()>::Of<&Clicks::First>(target)};
    });
  });
  for (const char* path : {"Hidden", "Parent/Child", "Off", "NoCollider"}) Tap(Object(path));
  EXPECT_THAT(calls, IsEmpty());

  // A disabled button runs no click list, but the object's other hooks still hear the tap.
  Button* button = Object("NoCollider").GetComponent<Button>();
  // With the collider back on the object is tappable again, but the disabled Button is passed
  // over, so target's First is not run.
  button->colliderEnabled = true;
  button->SetEnabled(false);
  Tap(Object("NoCollider"));
  EXPECT_THAT(calls, ElementsAre("NoCollider.OnClick"));
}

TEST_F(InputTest, ATapThatDestroysItsObjectEndsItsHandlers) {
  BuildScene([](Scene& scene) {
    SceneObject& o = scene.CreateObject("B");
    auto& self = o.AddComponent<Clicks>([](Clicks& c) { c.tag = "self"; });
    o.AddComponent<Button>([&](Button& b) {
      // DestroySelf comes first, so neither the next entry on the same component nor the recorder
      // added after the Button may run.
      b.clickList = {Delegate<void()>::Of<&Clicks::DestroySelf>(self),
                     Delegate<void()>::Of<&Clicks::First>(self)};
    });
    o.AddComponent<Clicks>([](Clicks& c) { c.tag = "later"; });
  });
  Tap(Object("B"));
  EXPECT_THAT(calls, ElementsAre("self.OnClick"));
  EXPECT_EQ(engine().scenes().FindObject("B"), nullptr);
}

TEST_F(InputTest, AButtonThatTurnsItsColliderOffIsNotTappedTwiceInOneFrame) {
  BuildScene([](Scene& scene) {
    SceneObject& o = Place(scene, "Restore", 0, 0, 0);
    auto& self = *o.GetComponent<Clicks>();
    o.AddComponent<Button>([&](Button& b) {
      b.clickList = {Delegate<void()>::Of<&Clicks::First>(self),
                     Delegate<void()>::Of<&Clicks::TurnColliderOff>(self)};
    });
  });
  input().Tap(Object("Restore"));
  // The Image keeps its own collider, so this point still finds the object; it is DeliverTap's
  // look at the Button that stops the second tap.
  input().TapAt({0, 0});
  Frames(1);
  EXPECT_THAT(calls, ElementsAre("Restore.OnClick", "Restore.First"));
}

TEST_F(InputTest, TapAtHitsTheTopmostActiveWidgetWithAColliderThere) {
  BuildScene([](Scene& scene) {
    // In x, Back covers -50 to 50, Front -20 to 80 and SameDepthLater -80 to 20.
    Place(scene, "Back", 0, 0, 0);
    Place(scene, "Front", 30, 0, 5);            // covers the right part of Back
    Place(scene, "SameDepthLater", -30, 0, 0);  // drawn after Back at the same depth
    Place(scene, "Hidden", 0, 200, 9).SetActive(false);
    Place(scene, "Below", 0, 200, 0);
    SceneObject& plain = Place(scene, "Plain", 300, 0, 9);
    plain.GetComponent<Image>()->colliderEnabled = false;  // drawn, but not a touch target
    Place(scene, "Under", 300, 0, 0);
  });
  struct Case {
    Vector2 point;
    const char* hit;  // null: nothing
  };
  // At 40 both Back and Front hold the point and depth 5 wins; at -35 Back and SameDepthLater tie
  // at depth 0 and the later one wins. At (0, 200) Hidden has the higher depth but is inactive,
  // and at 300 Plain has its collider off, so the widgets below are hit.
  const Case cases[] = {
      {{40, 0}, "Front"},     {{-70, 0}, "SameDepthLater"}, {{0, 200}, "Below"},
      {{300, 0}, "Under"},    {{-35, 0}, "SameDepthLater"}, {{1000, 0}, nullptr},
      {{79, 49.9f}, "Front"}, {{79, 50}, nullptr},  // top and right edges are outside
  };
  for (const Case& c : cases) {
    calls.clear();
    TapAt(c.point);
    if (c.hit == nullptr) {
      EXPECT_THAT(calls, IsEmpty()) << c.point.x << "," << c.point.y;
    } else {
      EXPECT_THAT(calls, ElementsAre(std::string(c.hit) + ".OnClick"))
          << c.point.x << "," << c.point.y;
    }
  }
}

TEST_F(InputTest, WidgetRectangleFollowsPivotAndParents) {
  Image* image = nullptr;
  BuildScene([&](Scene& scene) {
    SceneObject& parent = scene.CreateObject("Canvas");
    parent.transform().localPosition = {100, 50, 0};
    SceneObject& o = scene.CreateObject("Icon", &parent);
    o.transform().localPosition = {10, 10, 0};
    image = &o.AddComponent<Image>([](Image& i) {
      i.size = {40, 20};
      i.pivot = {0, 1};  // top-left corner at the position
    });
  });
  // x is 100 + 10 = 110. The pivot puts the top edge at y 50 + 10 = 60, and the height of 20
  // brings the bottom edge, which the Rect holds, to 40.
  EXPECT_EQ(image->ScreenRect(), (Rect{110, 40, 40, 20}));
}

TEST_F(InputTest, PressesCountTouchesAndTellUIFromTheGameArea) {
  BuildScene([](Scene& scene) {
    Place(scene, "Button", 0, 0, 0);
    // Has no widget, so a finger on it is not over the UI, yet it can still hear OnPress.
    scene.CreateObject("Game").AddComponent<Clicks>([](Clicks& c) { c.tag = "Game"; });
  });
  int onUI = input().PressAt({0, 0});
  EXPECT_EQ(input().touchCount(), 0);  // not before the frame delivers it
  Frames(1);
  EXPECT_EQ(input().touchCount(), 1);
  EXPECT_TRUE(input().IsPointerOverUI());

  // Hits no widget: the finger counts as a touch but no hook is called, which is why calls has no
  // entry for it below.
  int onGame = input().PressAt({500, 500});
  Frames(1);
  EXPECT_EQ(input().touchCount(), 2);
  EXPECT_FALSE(input().IsPointerOverUI());  // the latest finger is on the game area

  input().Release(onGame);
  Frames(1);
  EXPECT_TRUE(input().IsPointerOverUI());
  input().Release(onUI);
  // The first release erased the finger, so this one finds nothing and Button.up appears once.
  input().Release(onUI);  // a finger goes up once
  int onObject = input().Press(Object("Game"));
  Frames(1);
  EXPECT_EQ(input().touchCount(), 1);
  EXPECT_FALSE(input().IsPointerOverUI());
  input().ReleaseAll();
  Frames(1);
  EXPECT_EQ(input().touchCount(), 0);
  EXPECT_FALSE(input().IsPointerOverUI());
  EXPECT_THAT(calls, ElementsAre("Button.down", "Button.up", "Game.down", "Game.up"));
  (void)onObject;
}

TEST_F(InputTest, ARestartStartsWithNoFingersDown) {
  BuildScene([](Scene&) {});
  // Nothing is there to hit, but the finger is counted all the same and is still down at the
  // restart.
  input().PressAt({0, 0});
  Frames(1);
  EXPECT_EQ(input().touchCount(), 1);
  Restart();
  EXPECT_EQ(input().touchCount(), 0);
}

TEST_F(InputTest, SessionCommandsTapPressAndRelease) {
  BuildScene([](Scene& scene) {
    Place(scene, "Left", 0, 0, 0);
    Place(scene, "Right", 300, 0, 0);
  });
  for (const char* name : {"tap", "press", "release"})
    ASSERT_NE(SessionCommands::Instance().Find(name), nullptr) << name;
  auto run = [&](const char* name, std::vector<std::string> args) {
    // The command only queues its input; the frame delivers it before the next command.
    SessionCommands::Instance().Find(name)->run(engine(), args);
    Frames(1);
  };
  run("tap", {"Left"});
  run("tap", {"300", "0"});
  run("press", {"Left"});
  EXPECT_EQ(input().touchCount(), 1);
  run("release", {"all"});
  EXPECT_THAT(calls, ElementsAre("Left.OnClick", "Right.OnClick", "Left.down", "Left.up"));
  struct Bad {
    const char* name;
    std::vector<std::string> args;
  };
  // In order: no words, an unknown path, a second word that is no number, too many words, a finger
  // that is no number, and no finger.
  const Bad bad[] = {{"tap", {}},          {"tap", {"Nowhere"}},
                     {"tap", {"1", "x"}},  {"press", {"a", "b", "c"}},
                     {"release", {"one"}}, {"release", {}}};
  for (const Bad& b : bad)
    EXPECT_THROW(SessionCommands::Instance().Find(b.name)->run(engine(), b.args), SessionError)
        << b.name;
}

}  // namespace
}  // namespace minihub

namespace minihub {
namespace {

// Behind an open dialog an item with a higher depth than the dialog's own widgets: the
// backdrop still covers it, taps and presses there reach nothing, and the dialog's widgets
// take theirs. Closed again, the item is tappable.
TEST_F(InputTest, AnOpenModalDialogTakesEveryTouchOutsideItsWidgets) {
  BuildScene([](Scene& scene) {
    Place(scene, "Item", 200, 200, 9);
    SceneObject& dialog = scene.CreateObject("Dialog");
    dialog.AddComponent<ModalBackdrop>();
    dialog.AddComponent<Clicks>([](Clicks& c) { c.tag = "Dialog"; });
    Place(scene, "Ok", 600, 600, 0, &dialog);
    SceneObject& nested = scene.CreateObject("Confirm", &dialog);
    // Still closed, so its backdrop covers nothing and Yes cannot be hit in the first part.
    nested.SetActive(false);
    nested.AddComponent<ModalBackdrop>();
    // Lies over Item with the lowest depth in the scene, so a hit on it proves that the dialog's
    // layer outranks depth.
    Place(scene, "Yes", 200, 200, -3, &nested);
  });
  input().TapAt({200, 200});
  // Also inside Item, which spans 150 to 250, so without the backdrop Item would hear a press.
  int finger = input().PressAt({210, 210});
  input().TapAt({600, 600});
  Frames(1);
  EXPECT_THAT(calls, ElementsAre("Ok.OnClick")) << "the backdrop's own object gets nothing";
  EXPECT_TRUE(input().IsPointerOverUI()) << "a finger on the backdrop is on the UI";
  input().Release(finger);

  calls.clear();
  Object("Dialog/Confirm").SetActive(true);
  input().TapAt({200, 200});
  // Ok is now behind Confirm's backdrop and must not hear this.
  input().TapAt({600, 600});
  Frames(1);
  EXPECT_THAT(calls, ElementsAre("Yes.OnClick")) << "a dialog opened from a dialog is above it";

  calls.clear();
  Object("Dialog").SetActive(false);
  input().TapAt({200, 200});
  Frames(1);
  EXPECT_THAT(calls, ElementsAre("Item.OnClick"));
}

TEST_F(InputTest, AButtonIsPressedWhileAFingerIsDownOnIt) {
  BuildScene([](Scene& scene) {
    // The Image from Place and the Button both cover the point; the press goes to the object, so
    // it reaches the Button whichever of them is hit.
    SceneObject& o = Place(scene, "B", 100, 100, 0);
    o.AddComponent<Button>([](Button& b) { b.size = {100, 100}; });
  });
  auto* button = Object("B").GetComponent<Button>();
  int finger = input().PressAt({100, 100});
  Frames(1);
  EXPECT_TRUE(button->pressed());
  input().Release(finger);
  Frames(1);
  EXPECT_FALSE(button->pressed());
  finger = input().Press(Object("B"));
  Frames(1);
  Object("B").SetActive(false);
  // Checked without a frame in between, so deactivation itself must clear the state.
  EXPECT_FALSE(button->pressed()) << "a button that goes away is not left pressed";
  input().Release(finger);
  Frames(1);
}

}  // namespace
}  // namespace minihub
