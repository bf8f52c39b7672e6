/*
 * Loads small JSON scenes from a temporary folder and checks what the UI components become. The
 * Popup types append a line to a shared list when called, so a tap on a button shows which click
 * handlers ran and in what order. The fixture writes the scene, clears the log and loads it, so
 * the errors read afterwards belong to that load alone. One test covers a scene that loads and is
 * tapped; the other covers click lists that must be refused with a precise error.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/assets/scene_file.h"
#include "platform/engine/component_registry.h"
#include "platform/testing/engine_fixture.h"
#include "platform/testing/temp_dir.h"
#include "platform/ui/alpha_tween.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/progress_slider.h"
#include "platform/ui/texture_widget.h"

namespace minihub {

// Handlers append here and the tests compare the whole list, order included. It outlives a single
// test, so the fixture's constructor empties it.
std::vector<std::string> opened;

// Open is virtual and Close is not, which gives the click list two cases to tell apart: an
// operation that a derived class overrides and one that it merely hides.
class Popup : public Component {
 public:
  virtual void Open() { opened.push_back("Popup.Open " + object().name()); }
  void Close() { opened.push_back("Popup.Close " + object().name()); }
};
MINIHUB_REGISTER_COMPONENT(Popup);
MINIHUB_CLICKABLE(Popup, Open);
MINIHUB_CLICKABLE(Popup, Close);

// Only Close is registered again below. Open is reached through the registration made for Popup,
// and the virtual call then runs this override. Close needs its own entry because a call through
// Popup would run Popup's version.
class FancyPopup : public Popup {
 public:
  void Open() override { opened.push_back("FancyPopup.Open " + object().name()); }
  void Close() { opened.push_back("FancyPopup.Close " + object().name()); }  // hides the base one
};
MINIHUB_REGISTER_COMPONENT(FancyPopup);
MINIHUB_CLICKABLE(FancyPopup, Close);

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class UISceneFileTest : public EngineTest {
 protected:
  UISceneFileTest() {
    // The members are built before this body runs, so dir already names the temporary folder when
    // it is passed on.
    opened.clear();
    SceneFiles::Install(engine().scenes(), dir);
  }
  void Load(const std::string& json) {
    // The stream is a temporary, destroyed at the end of this statement, which flushes and closes
    // the file before LoadScene reads it.
    std::ofstream(dir / "ui.json") << json;
    log.Clear();
    engine().scenes().LoadScene("ui");
  }
  // Gives null when no object has this path, so a test can assert on the pointer before it reads
  // through it.
  template <class T>
  T* Get(const char* path) {
    SceneObject* o = engine().scenes().FindObject(path);
    return o != nullptr ? o->GetComponent<T>() : nullptr;
  }
  TempDir temp{"ui-scenes"};
  // Must stay declared after temp: members are initialised in declaration order, and this one
  // calls temp.Path().
  std::filesystem::path dir = temp.Path();
};

TEST_F(UISceneFileTest, BuildsWidgetsAndBindsClickListsToRegisteredOperations) {
  Load(R"({"objects": [
    {"name": "Canvas", "position": [540, 960], "children": [
      {"name": "Coins", "components": [{"type": "Label", "settings": {
        "text": "250", "color": "#ffcc00", "size": [200, 60], "pivot": [0, 0.5], "depth": 3}}]},
      {"name": "Timer", "components": [{"type": "Image", "settings": {
        "sprite": "sprites/coin.png", "fillAmount": 1.5}}]},
      {"name": "Video", "components": [{"type": "TextureWidget", "settings": {"texture": "preview"}}]},
      {"name": "Level", "components": [{"type": "ProgressSlider", "settings": {"value": 0.25}}]},
      {"name": "Fade", "components": [{"type": "AlphaTween", "settings": {
        "from": 0, "to": 1, "duration": 0.5, "target": "Canvas/Coins"}}]},
      {"name": "Shop", "components": [{"type": "FancyPopup"}]},
      {"name": "Plain", "components": [{"type": "Popup"}]},
      {"name": "Open", "components": [{"type": "Button", "settings": {
        "normalSprite": "sprites/sound_on.png", "clickList": [
        {"target": "Canvas/Shop", "method": "Open"},
        {"target": "Canvas/Plain", "component": "Popup", "method": "Open"},
        {"target": "Canvas/Shop", "component": "FancyPopup", "method": "Close"},
        {"target": "Canvas/Plain", "method": "Close"}]}}]}]}]})");
  // Checked first because a refused scene leaves its objects out, and the lookups below would then
  // return null.
  ASSERT_THAT(log.Texts(LogLevel::Error), ::testing::IsEmpty());
  Label* coins = Get<Label>("Canvas/Coins");
  ASSERT_NE(coins, nullptr);
  EXPECT_EQ(coins->text, "250");
  EXPECT_EQ(coins->depth, 3);
  // The green byte of #ffcc00 is 0xcc, or 204, and 204 / 255 = 0.8.
  EXPECT_FLOAT_EQ(coins->color.g, 0.8f);
  // The label has no position of its own and sits at Canvas's (540, 960). With a pivot of (0, 0.5)
  // and a size of 200 by 60, x stays 540 and y is 960 - 0.5 * 60 = 930.
  EXPECT_EQ(coins->ScreenRect(), (Rect{540, 930, 200, 60}));
  Image* timer = Get<Image>("Canvas/Timer");
  EXPECT_FLOAT_EQ(timer->fillAmount(), 1);  // held in range
  ASSERT_NE(timer->sprite, nullptr);
  EXPECT_EQ(timer->sprite->path, "sprites/coin.png");
  auto* video = Get<TextureWidget>("Canvas/Video");
  ASSERT_NE(video->texture, nullptr);
  EXPECT_EQ(video->texture->name(), "preview");
  EXPECT_FLOAT_EQ(Get<ProgressSlider>("Canvas/Level")->value(), 0.25f);
  // The file gives an object's path, and the field ends up pointing at the Label on that object.
  EXPECT_TRUE(Get<AlphaTween>("Canvas/Fade")->target == coins);
  Button* open = Get<Button>("Canvas/Open");
  // The scene does not set colliderEnabled, and Widget's default is false, so the button itself
  // has to turn it on to receive touches.
  EXPECT_TRUE(open->colliderEnabled);
  EXPECT_EQ(open->normalSprite->name, "sound_on");
  EXPECT_EQ(open->clickList.size(), 4u);

  Tap(*engine().scenes().FindObject("Canvas/Open"));
  // The handlers run in list order. The first entry names no component and still reaches
  // FancyPopup's override; the third names FancyPopup and gets the Close that hides Popup's.
  EXPECT_THAT(opened, ElementsAre("FancyPopup.Open Shop", "Popup.Open Plain",
                                  "FancyPopup.Close Shop", "Popup.Close Plain"));
  // Describe turns live components back into JSON: a click handler becomes just the word
  // "handler", a sprite its path, and a render texture an object with its name.
  Json described = ComponentRegistry::Instance().Describe(*open);
  EXPECT_EQ(described["clickList"][0], "handler");
  EXPECT_EQ(described["normalSprite"], "sprites/sound_on.png");
  EXPECT_EQ(ComponentRegistry::Instance().Describe(*video)["texture"]["name"], "preview");
}

TEST_F(UISceneFileTest, ClickListErrorsNameTheFieldAndLoadNothing) {
  struct Case {
    const char* entry;
    const char* error;
  };
  // Each entry breaks one rule: an unknown method, an absent component, an absent object, a
  // missing field (twice), an extra field, and a value that is not an object. P holds just a
  // Popup, so asking it for a Label must fail.
  const Case cases[] = {
      {R"({"target": "P", "method": "Shut"})",
       "B: Button.clickList[0]: \"P\" has no clickable method \"Shut\""},
      {R"({"target": "P", "component": "Label", "method": "Open"})", "\"P\" has no Label"},
      {R"({"target": "Nowhere", "method": "Open"})",
       "clickList[0].target: no object \"Nowhere\" in the scene"},
      {R"({"target": "P"})", "clickList[0].method: missing"},
      {R"({"method": "Open"})", "clickList[0].target: missing"},
      {R"({"target": "P", "method": "Open", "args": [1]})", "clickList[0].args: unknown field"},
      {R"("P.Open")", "clickList[0]: expected an object, found a text"},
  };
  for (const Case& c : cases) {
    Load(std::string(R"({"objects": [{"name": "P", "components": [{"type": "Popup"}]},
      {"name": "B", "components": [{"type": "Button", "settings": {"clickList": [)") +
         c.entry + "]}}]}]}");
    auto errors = log.Texts(LogLevel::Error);
    // Exactly one error is expected, so a bad entry must not set off follow-up errors.
    ASSERT_EQ(errors.size(), 1u) << c.entry;
    EXPECT_THAT(errors[0], HasSubstr("B: Button.")) << c.entry;
    EXPECT_THAT(errors[0], HasSubstr(c.error)) << c.entry;
    // One bad handler refuses the object that holds it, rather than leaving a button with a
    // shorter click list.
    EXPECT_EQ(engine().scenes().FindObject("B"), nullptr) << c.entry;
  }
}

}  // namespace
}  // namespace minihub
