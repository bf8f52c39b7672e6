/*
 * Checks both display switches in one small scene, on live, absent and destroyed targets and on
 * labels with and without a parent.
 */
#include "economy/ui_toggles.h"

#include <gtest/gtest.h>

#include "platform/engine/scene.h"
#include "platform/testing/engine_fixture.h"

namespace minihub {
namespace {

TEST_F(EngineTest, UiTogglesReachOnlyLiveTargetsAndALabelsParent) {
  BuildScene([](Scene& s) {
    SceneObject& box = s.CreateObject("Box");
    s.CreateObject("Price", &box).AddComponent<Label>();
    s.CreateObject("Loose").AddComponent<Label>();
    s.CreateObject("Gone");
  });
  Scene& scene = engine().scenes().current();
  Ref<Label> price = scene.Find("Box/Price")->GetComponent<Label>();
  SetLabelParentActive(price, false);
  EXPECT_FALSE(scene.Find("Box")->activeSelf());
  // activeSelf is the object's own flag: the switch acts on the box, so the label's object still
  // reads active inside it.
  EXPECT_TRUE(scene.Find("Box/Price")->activeSelf());
  // A label without a parent, and absent or destroyed references, change nothing.
  SetLabelParentActive(scene.Find("Loose")->GetComponent<Label>(), false);
  EXPECT_TRUE(scene.Find("Loose")->activeSelf());
  Ref<SceneObject> gone = scene.Find("Gone");
  Destroy(*gone);
  // The reference outlives its object here; the switch has to notice that and do nothing.
  SetActiveIfLive(gone, true);
  SetActiveIfLive({}, true);
  SetLabelParentActive({}, true);
  SetActiveIfLive(scene.Find("Box"), true);
  EXPECT_TRUE(scene.Find("Box")->activeSelf());
}

}  // namespace
}  // namespace minihub
