/*
 * Checks that widgets can be set up from data alone. One test looks type names up in the component
 * registry; the other writes a JSON scene to a temporary folder, loads it through a registered
 * builder, then reads the resulting components back and taps a button.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/assets/scene_file.h"
#include "platform/engine/component_registry.h"
#include "platform/testing/engine_fixture.h"
#include "platform/testing/temp_dir.h"
#include "platform/ui/input.h"
#include "platform/ui/label.h"
#include "widgets/hide_ui_on_touch.h"
#include "widgets/info_window.h"
#include "widgets/open_url.h"

namespace minihub {
namespace {

TEST(WidgetRegistry, EveryComponentIsKnownToSceneFiles) {
  // EXPECT lets the loop go on after a miss, so one run names every type that is not found.
  for (const char* name :
       {"InfoWindow", "SimpleInformer", "SimpleInformerWindow", "PupupWindow", "Toast",
        "HideUIOnTouch", "ClosePopup", "CopyActive", "NonEditorDestroy", "FreezeRotation",
        "OpenUrl", "PlatformObjectsActiavtor", "SelectScript", "ChangeMarketSprite",
        "SpriteRendererSpriteChanger", "ParticleNoTimeScale"})
    EXPECT_NE(ComponentRegistry::Instance().Find(name), nullptr) << name;
}

TEST_F(EngineTest, SceneFileSetsUpWidgetsAndBindsTheirOperationsToButtons) {
  TempDir temp("widgets");
  std::filesystem::path file = temp.Path() / "widgets.json";
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // the scene loads. Controllers refers to Fader, which is listed after it.
  std::ofstream(file) << R"({"objects": [
    {"name": "Info", "children": [
      {"name": "Title", "components": [{"type": "Label"}]},
      {"name": "Message", "components": [{"type": "Label"}]}]},
    {"name": "Controllers", "components": [
      {"type": "InfoWindow", "settings": {"infoWindow": "Info", "titleLabel": "Info/Title",
                                          "messageLabel": "Info/Message"}},
      {"type": "HideUIOnTouch", "settings": {"uiTweenList": ["Fader"], "hideElementsDelay": 2.5}},
      {"type": "OpenUrl", "settings": {"andoidURL": "https://play.example/a", "android": true}}]},
    {"name": "Fader", "components": [{"type": "Label"}, {"type": "AlphaTween"}]},
    {"name": "Help", "components": [
      {"type": "Button", "settings": {"clickList": [
        {"target": "Controllers", "component": "InfoWindow", "method": "OpenInfoWindow"}]}}]}]})";
  engine().scenes().Register("widgets", SceneFiles::BuilderFor(file));
  engine().scenes().LoadScene("widgets");
  Frames(1);

  SceneObject* controllers = engine().scenes().FindObject("Controllers");
  ASSERT_NE(controllers, nullptr) << (log.Texts().empty() ? "" : log.Texts().back());
  auto* hide = controllers->GetComponent<HideUIOnTouch>();
  // Fatal on a mismatch, because the next check indexes element 0.
  ASSERT_EQ(hide->uiTweenList.size(), 1u);
  // The setting gives only the object's name, and Fader carries a Label first: the entry must be
  // picked by component type, not by position.
  EXPECT_TRUE(hide->uiTweenList[0] ==
              engine().scenes().FindObject("Fader")->GetComponent<AlphaTween>());
  EXPECT_EQ(hide->hideElementsDelay, 2.5f);
  EXPECT_EQ(controllers->GetComponent<OpenUrl>()->andoidURL, "https://play.example/a");

  SceneObject* info = engine().scenes().FindObject("Info");
  // Nothing in the JSON hides Info; starting hidden is what gives the check after the tap its
  // meaning.
  EXPECT_FALSE(info->activeSelf());
  Tap(*engine().scenes().FindObject("Help"));
  EXPECT_TRUE(info->activeSelf());
}

}  // namespace
}  // namespace minihub
