/*
 * Checks small widgets by building a scene in code, running a frame where scene start or the frame
 * step matters, and then reading the objects' active flags. Objects are looked up by path, and the
 * lookup also returns inactive ones, which the checks for hidden objects depend on. Platform and
 * editor state are set on the engine's app before a scene is built, because the components read
 * them as they are created, started or tapped.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/testing/engine_fixture.h"
#include "platform/ui/image.h"
#include "widgets/close_popup.h"
#include "widgets/copy_active.h"
#include "widgets/freeze_rotation.h"
#include "widgets/non_editor_destroy.h"
#include "widgets/open_url.h"
#include "widgets/platform_objects_actiavtor.h"
#include "widgets/select_script.h"

namespace minihub {
namespace {

using ::testing::ElementsAre;

TEST_F(EngineTest, ClosePopupHidesThePopupWhenTapped) {
  BuildScene([](Scene& scene) {
    SceneObject& popup = scene.CreateObject("Popup");
    // The button is a child of the popup, so the tap also hides the button itself; the check reads
    // the popup's own flag.
    SceneObject& close = scene.CreateObject("Close", &popup);
    close.AddComponent<ClosePopup>([&](ClosePopup& c) { c.popup = popup; });
  });
  Frames(1);
  Tap(*engine().scenes().FindObject("Popup/Close"));
  EXPECT_FALSE(engine().scenes().FindObject("Popup")->activeSelf());
}

TEST_F(EngineTest, CopyActiveMirrorsItsObjectsOwnFlag) {
  CopyActive* copy = nullptr;
  BuildScene([&](Scene& scene) {
    SceneObject& mirror = scene.CreateObject("Mirror");
    SceneObject& parent = scene.CreateObject("Parent");
    copy = &scene.CreateObject("Source", &parent).AddComponent<CopyActive>([&](CopyActive& c) {
      c.copyObject = mirror;
    });
  });
  SceneObject* mirror = engine().scenes().FindObject("Mirror");
  SceneObject* source = engine().scenes().FindObject("Parent/Source");
  SceneObject* parent = engine().scenes().FindObject("Parent");
  // Switching the mirror off before the first frame means that the true value below can only come
  // from the copy made at scene start.
  mirror->SetActive(false);
  Frames(1);
  EXPECT_TRUE(mirror->activeSelf());  // scene start

  source->SetActive(false);
  // No frame runs between the change and the check: the mirror has to follow at once.
  EXPECT_FALSE(mirror->activeSelf());
  source->SetActive(true);
  EXPECT_TRUE(mirror->activeSelf());
  // Hidden through its parent: its own flag is still on, so the copy stays shown.
  parent->SetActive(false);
  EXPECT_TRUE(mirror->activeSelf());
  // Both calls write to the mirror directly, although the source's own flag stays on and its
  // parent stays hidden throughout.
  copy->SetInactiveObject();
  EXPECT_FALSE(mirror->activeSelf());
  copy->SetActiveObject();
  EXPECT_TRUE(mirror->activeSelf());
}

TEST_F(EngineTest, NonEditorDestroyRemovesItsObjectInTheEditorAsOnDevices) {
  // The scene is built anew for each editor value, and both passes expect the same result.
  for (bool editor : {false, true}) {
    engine().app().isEditor = editor;
    BuildScene([](Scene& scene) {
      SceneObject& debug = scene.CreateObject("Debug");
      debug.AddComponent<NonEditorDestroy>();
      // The child has no component of its own; it must disappear because its parent is destroyed.
      scene.CreateObject("Child", &debug);
    });
    Frames(1);
    EXPECT_EQ(engine().scenes().FindObject("Debug"), nullptr) << "editor " << editor;
    EXPECT_EQ(engine().scenes().FindObject("Debug/Child"), nullptr) << "editor " << editor;
  }
}

TEST_F(EngineTest, FreezeRotationResetsTheWorldRotationEveryFrame) {
  BuildScene([](Scene& scene) { scene.CreateObject("Icon").AddComponent<FreezeRotation>(); });
  SceneObject* icon = engine().scenes().FindObject("Icon");
  // Starts from a rotation other than identity, so the match after one frame has to come from the
  // component.
  icon->transform().rotation = {0, 0, 0.7071f, 0.7071f};
  Frames(1);
  EXPECT_EQ(icon->transform().rotation, Quaternion::Identity());
}

class OpenUrlTest : public EngineTest {
 protected:
  // Builds Panel/Link with a different address per platform and runs one frame, so the link's
  // scene start has already set the flags when this returns. init runs after the addresses are
  // filled in and can override any of them.
  OpenUrl& Build(const std::function<void(OpenUrl&)>& init) {
    OpenUrl* link = nullptr;
    BuildScene([&](Scene& scene) {
      SceneObject& panel = scene.CreateObject("Panel");
      link = &scene.CreateObject("Link", &panel).AddComponent<OpenUrl>([&](OpenUrl& u) {
        u.andoidURL = "https://play.example/app";
        u.iosURL = "https://apps.example/app";
        u.wp8URL = "https://phone.example/app";
        init(u);
      });
    });
    Frames(1);
    return *link;
  }
  bool Shown(const char* path) { return engine().scenes().FindObject(path)->activeSelf(); }
};

TEST_F(OpenUrlTest, SwitchedOffLinkHidesItselfOrItsParent) {
  Build([](OpenUrl& u) {
    u.android = false;
    u.disableParent = true;
  });
  EXPECT_FALSE(Shown("Panel"));
  // Only the parent was switched off. The link is hidden along with it, but its own flag stays
  // true.
  EXPECT_TRUE(Shown("Panel/Link"));

  Build([](OpenUrl& u) { u.android = false; });
  EXPECT_TRUE(Shown("Panel"));
  EXPECT_FALSE(Shown("Panel/Link"));

  // disableParent alone hides nothing; it only selects what is hidden once the platform's flag is
  // off.
  Build([](OpenUrl& u) { u.disableParent = true; });
  EXPECT_TRUE(Shown("Panel"));
  EXPECT_TRUE(Shown("Panel/Link"));
}

TEST_F(OpenUrlTest, TapOpensThePlatformsAddressThroughTheOpener) {
  std::vector<std::string> opened;
  // The recording opener is installed before the taps. The app also keeps its own list in
  // openedUrls, which is checked separately.
  engine().app().urlOpener = [&](const std::string& url) { opened.push_back(url); };
  Build([](OpenUrl&) {});
  Tap(*engine().scenes().FindObject("Panel/Link"));
  EXPECT_THAT(opened, ElementsAre("https://play.example/app"));
  EXPECT_THAT(engine().app().openedUrls, ElementsAre("https://play.example/app"));

  engine().app().platform = "IPhonePlayer";
  // The Android flag is off, yet the link must stay visible, since IOS still has its default of
  // true.
  Build([](OpenUrl& u) { u.android = false; });
  EXPECT_TRUE(Shown("Panel/Link"));  // the iOS build reads IOS
  Tap(*engine().scenes().FindObject("Panel/Link"));
  // The list is not cleared between the two builds, so the first address is still at its head.
  EXPECT_THAT(opened, ElementsAre("https://play.example/app", "https://apps.example/app"));
}

TEST_F(EngineTest, PlatformObjectsActiavtorShowsTheRunningPlatformsObjects) {
  struct Case {
    const char* platform;
    bool androidShown;
  };
  // LinuxPlayer stands for a platform that is neither Android nor iOS and is expected to behave
  // like Android.
  for (const Case& c :
       {Case{"Android", true}, Case{"IPhonePlayer", false}, Case{"LinuxPlayer", true}}) {
    engine().app().platform = c.platform;
    BuildScene([](Scene& scene) {
      SceneObject& google = scene.CreateObject("Google");
      SceneObject& apple = scene.CreateObject("Apple");
      // Google starts hidden and Apple shown, so the Android case has to change both flags, not
      // just leave them as they were.
      google.SetActive(false);
      scene.CreateObject("Switch").AddComponent<PlatformObjectsActiavtor>(
          [&](PlatformObjectsActiavtor& p) {
            // The empty second reference checks that a gap in the list is skipped.
            p.onlyAndroid = {Ref<SceneObject>(google), Ref<SceneObject>()};
            p.onlyIOS = {Ref<SceneObject>(apple)};
          });
    });
    // No Frames call comes first, because the component does its work at creation.
    EXPECT_EQ(engine().scenes().FindObject("Google")->activeSelf(), c.androidShown) << c.platform;
    EXPECT_EQ(engine().scenes().FindObject("Apple")->activeSelf(), !c.androidShown) << c.platform;
  }
}

TEST_F(EngineTest, SelectScriptStartsOnTheGameWithTheCamera) {
  SelectScript* select = nullptr;
  BuildScene([&](Scene& scene) {
    SceneObject& game = scene.CreateObject("Game");
    SceneObject& cam = scene.CreateObject("Cam");
    SceneObject& photo = scene.CreateObject("Photo");
    // Game and camera start hidden and the photo shown, the reverse of the expected state, so
    // scene start must change all three.
    game.SetActive(false);
    cam.SetActive(false);
    select = &scene.CreateObject("Select").AddComponent<SelectScript>([&](SelectScript& s) {
      s.gameContainer = game;
      s.webCamContaner = cam;
      s.currentPhotoContaner = photo;
    });
  });
  Frames(1);
  auto shown = [&](const char* name) { return engine().scenes().FindObject(name)->activeSelf(); };
  EXPECT_TRUE(SelectScript::Instance == select);
  EXPECT_TRUE(shown("Game"));
  EXPECT_TRUE(shown("Cam"));
  EXPECT_FALSE(shown("Photo"));
  // Swaps the camera for the photo without a frame in between.
  select->OpenCurrentPhotoContainer();
  EXPECT_FALSE(shown("Cam"));
  EXPECT_TRUE(shown("Photo"));
}

}  // namespace
}  // namespace minihub
