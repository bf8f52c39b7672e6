/*
 * Checks three kinds of message window in small scenes: how each starts hidden, how it is opened
 * and closed, and which text it shows. Each test runs one frame after building its scene, so that
 * the start-up code has hidden the windows before the first check. After that the windows are
 * driven by direct calls, and visibility is read from activeSelf right away, without another
 * frame.
 */
#include <gtest/gtest.h>

#include "platform/testing/engine_fixture.h"
#include "platform/ui/label.h"
#include "widgets/info_window.h"
#include "widgets/pupup_window.h"
#include "widgets/simple_informer.h"
#include "widgets/simple_informer_window.h"

namespace minihub {
namespace {

class InfoWindowTest : public EngineTest {
 protected:
  InfoWindowTest() {
    BuildScene([this](Scene& scene) {
      SceneObject& window = scene.CreateObject("Window");
      title = &scene.CreateObject("Title", &window).AddComponent<Label>();
      message = &scene.CreateObject("Message", &window).AddComponent<Label>();
      info = &scene.CreateObject("Info").AddComponent<InfoWindow>([&](InfoWindow& w) {
        // The window is a separate object from the one that carries InfoWindow, so hiding it
        // leaves the component's own object active.
        w.infoWindow = window;
        w.titleLabel = *title;
        w.messageLabel = *message;
      });
    });
    Frames(1);
    // Inside the builder, window is a local reference that hides the member of the same name, so
    // the member is filled here.
    window = engine().scenes().FindObject("Window");
  }
  InfoWindow* info = nullptr;
  Label* title = nullptr;
  Label* message = nullptr;
  SceneObject* window = nullptr;
};

TEST_F(InfoWindowTest, StartsClosedAndIsTheInstance) {
  EXPECT_TRUE(InfoWindow::Instance == info);
  EXPECT_FALSE(window->activeSelf());
}

TEST_F(InfoWindowTest, EmptyTextsKeepTheLabelsPreviousText) {
  struct Case {
    const char* message;
    const char* title;
    const char* shownMessage;
    const char* shownTitle;
  };
  // The order matters, as each case builds on the labels left by the one before: the second
  // expects "Locked" from the first, and the third expects "Watch a video" from the second.
  const Case cases[] = {
      {"Reach level 5", "Locked", "Reach level 5", "Locked"},
      {"Watch a video", "", "Watch a video", "Locked"},
      {"", "Soon", "Watch a video", "Soon"},
  };
  for (const Case& c : cases) {
    // Closed first, so that the visibility check at the end of the round proves that this
    // ShowMessage opened the window.
    info->CloseInfoWindow();
    info->ShowMessage(c.message, c.title);
    EXPECT_EQ(message->text, c.shownMessage) << c.message << "|" << c.title;
    EXPECT_EQ(title->text, c.shownTitle) << c.message << "|" << c.title;
    EXPECT_TRUE(window->activeSelf());
  }
}

TEST_F(InfoWindowTest, WithoutLabelsOrWindowNothingBreaks) {
  info->titleLabel = nullptr;
  info->messageLabel = nullptr;
  info->ShowMessage("m", "t");
  EXPECT_TRUE(window->activeSelf());
  // From here on infoWindow refers to a destroyed object, and both showing and closing have to
  // pass over it.
  Destroy(*window);
  info->ShowMessage("m", "t");
  info->CloseInfoWindow();
  Frames(1);
  EXPECT_TRUE(InfoWindow::Instance == info);
}

TEST_F(EngineTest, SimpleInformerWindowTakesTheTextWhenItBecomesVisible) {
  SimpleInformer* informer = nullptr;
  Label* text = nullptr;
  BuildScene([&](Scene& scene) {
    SceneObject& window = scene.CreateObject("Informer");
    text = &scene.CreateObject("Text", &window).AddComponent<Label>();
    window.AddComponent<SimpleInformerWindow>(
        [&](SimpleInformerWindow& w) { w.textLabel = *text; });
    informer =
        &scene.CreateObject("Controller").AddComponent<SimpleInformer>([&](SimpleInformer& i) {
          i.informerWindow = window;
        });
  });
  Frames(1);
  SceneObject* window = engine().scenes().FindObject("Informer");
  EXPECT_FALSE(window->activeSelf());
  EXPECT_TRUE(SimpleInformer::Instance == informer);

  informer->ShowInfo("Watch 2 more videos");
  EXPECT_TRUE(window->activeSelf());
  EXPECT_EQ(text->text, "Watch 2 more videos");
  informer->ShowInfo("Watch 1 more video");  // already shown: the visible text stays
  EXPECT_EQ(informer->currentText, "Watch 1 more video");
  EXPECT_EQ(text->text, "Watch 2 more videos");

  // Hiding the window is what lets the next text through: the following ShowInfo makes it visible
  // anew, and the label is filled at that moment.
  window->GetComponent<SimpleInformerWindow>()->BtnOk();
  EXPECT_FALSE(window->activeSelf());
  informer->ShowInfo("Not enough coins");
  EXPECT_EQ(text->text, "Not enough coins");
}

TEST_F(EngineTest, PupupWindowDefaultsToItsOwnObjectAndStartsHidden) {
  PupupWindow* own = nullptr;
  PupupWindow* other = nullptr;
  BuildScene([&](Scene& scene) {
    own = &scene.CreateObject("Popup").AddComponent<PupupWindow>();
    SceneObject& container = scene.CreateObject("Container");
    other = &scene.CreateObject("Opener").AddComponent<PupupWindow>(
        [&](PupupWindow& p) { p.windowContainer = container; });
  });
  Frames(1);
  SceneObject* popup = engine().scenes().FindObject("Popup");
  SceneObject* container = engine().scenes().FindObject("Container");
  // No container was given to this one, so it took its own object, which is why "Popup" itself is
  // hidden.
  EXPECT_TRUE(own->windowContainer == popup);
  EXPECT_FALSE(popup->activeSelf());
  EXPECT_FALSE(container->activeSelf());
  // With a container of its own to hide, the opener's object has to stay active.
  EXPECT_TRUE(engine().scenes().FindObject("Opener")->activeSelf());
  other->OpenWindow();
  EXPECT_TRUE(container->activeSelf());
  other->CloseWindow();
  EXPECT_FALSE(container->activeSelf());
}

}  // namespace
}  // namespace minihub
