/*
 * Runs SelectManager in a menu scene built in code and checks how it sets up the items, follows
 * the carousel and starts the review prompt, and what LevelUpCelebration queues. Build reads the
 * fixture's fields, so table, missingLaunchAt, withReview and reviewReady have to be changed
 * before it. Time is stepped by hand: the first frame starts the scene and centres item 0, and
 * Seconds moves the clock short of or past the 0.25 second preview delay. Restart begins a new
 * process, which resets the static menu count but leaves the store in place.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ads/ads_manager.h"
#include "ads/mediation_ads_provider.h"
#include "economy/celebration_queue.h"
#include "menu/level_up_celebration.h"
#include "menu/player_level_manager.h"
#include "menu/select_item_animation.h"
#include "menu/select_manager.h"
#include "platform/engine/scene.h"
#include "platform/media/physics.h"
#include "platform/prefs/key_value_store.h"
#include "platform/sdk/ads/simulated_ad_network.h"
#include "platform/sdk/android/simulated_android_device.h"
#include "platform/sdk/review/simulated_review_api.h"
#include "platform/testing/engine_fixture.h"
#include "services/gpp_review.h"

namespace minihub {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The unlock numbers are the same for every type, 2 videos and level 3, so the lock type decides
// which of them counts. The clip name also names the sprite, which lets a test tell by one letter
// whose record an item received.
LockItemData Record(int32_t index, LockType type, const std::string& clip) {
  LockItemData record;
  record.index = index;
  record.lockType = type;
  record.videosToUnlock = 2;
  record.lvlToUnlock = 3;
  auto video = std::make_shared<VideoClip>();
  video->name = clip;
  record.videoClip = video;
  record.itemIcon = std::make_shared<Sprite>(Sprite{clip, "sprites/" + clip + ".png", 8, 8});
  return record;
}

// A menu scene: "View/Items" is the carousel; item i ("Item<i>") sits at x = 400 * i with its
// lock, launch and preview (a video player drawing into render texture "tex<i>", shown by a
// texture widget with an alpha tween on "Item<i>/Preview").
class SelectManagerTest : public EngineTest {
 protected:
  // The item count is independent of the table's length, so a test can build items that have no
  // record. setup runs last in the manager's callback and can override any field set there.
  void Build(size_t items = 3, const std::function<void(SelectManager&)>& setup = nullptr) {
    BuildScene(
        [&](Scene& s) {
          if (withReview) {
            // A phone below the review's minimum API level never gets a review handle.
            SimulatedAndroidDevice::Install(engine(), {.sdkInt = reviewReady ? 30 : 20});
            SimulatedReviewApi::Install(engine());
            // It survives the scene, as in the menu: its handle is ready when the menu is back.
            s.CreateObject("Review").AddComponent<GPP_Review>(
                [](GPP_Review& r) { r.dntDestroyOnLoad = true; });
          }
          SceneObject& view = s.CreateObject("View");
          view.transform().localPosition = {540, 1000, 0};
          SceneObject& row = s.CreateObject("Items", &view);
          auto& carousel = row.AddComponent<CenterOnChild>();
          // Filled in creation order. The position in this list, not the object's name, decides
          // which record and which scene parameter an item gets.
          std::vector<Ref<SceneObject>> objects;
          for (size_t i = 0; i < items; i++) {
            SceneObject& item = s.CreateObject("Item" + std::to_string(i), &row);
            item.transform().localPosition = {400.0f * static_cast<float>(i), 0, 0};
            item.AddComponent<Image>();
            SceneObject& lock = s.CreateObject("Lock", &item);
            SceneObject& preview = s.CreateObject("Preview", &item);
            auto& texture = preview.AddComponent<TextureWidget>();
            // ClearOutRenderTexture does nothing for a player without a target texture, so the
            // blanking checks depend on this one being set.
            auto& player = preview.AddComponent<VideoPlayer>([&](VideoPlayer& p) {
              p.targetTexture = std::make_shared<RenderTexture>("tex" + std::to_string(i), 8, 8);
            });
            texture.texture = player.targetTexture;
            auto& tween =
                preview.AddComponent<AlphaTween>([](AlphaTween& t) { t.duration = 0.5f; });
            if (!(missingLaunchAt == i))
              item.AddComponent<LockItemSimple>([&](LockItemSimple& l) { l.lockUI = lock; });
            item.AddComponent<OpenScene>([](OpenScene& o) { o.sceneName = "game"; });
            item.AddComponent<SelectItemUI>([&](SelectItemUI& ui) {
              ui.videoPlayer = player;
              ui.videoTexture = texture;
              ui.videoTextureAlphaTween = tween;
            });
            objects.emplace_back(item);
          }
          // Added after the items, since configuring them looks up the components given to them
          // above.
          s.CreateObject("Menu").AddComponent<SelectManager>([&](SelectManager& m) {
            m.uCoC = carousel;
            m.selectItems = objects;
            m.lockItemsData = table;
            if (setup) setup(m);
          });
        },
        "menu");
  }
  // The record indexes 11 to 13 differ from the positions 0 to 2, so a mix-up of the two shows up
  // in the tests. The table is created anew for each test, which may therefore change it before
  // calling Build.
  std::shared_ptr<LockItemDataScriptable> table = [] {
    auto t = std::make_shared<LockItemDataScriptable>();
    t->playerLvlPrefKey = "PlayerLvl";
    t->lockItems = {Record(11, LockType::Free, "a"), Record(12, LockType::VideoCount, "b"),
                    Record(13, LockType::LevelReached, "c")};
    return t;
  }();
  // Position of the item built without its LockItemSimple; it still gets its OpenScene and
  // SelectItemUI. The scenes here have three or four items, so 99 means that none lacks it.
  size_t missingLaunchAt = 99;
  bool withReview = true;
  bool reviewReady = true;
  // Install is called again to reach the simulated API; its count carries on over the menus of one
  // process.
  int reviewLaunches() { return SimulatedReviewApi::Install(engine()).launches(); }

  // Find also reaches items that were switched off, which the deactivation test relies on.
  SceneObject& item(size_t i) {
    return *engine().scenes().current().Find("View/Items/Item" + std::to_string(i));
  }
  SelectManager& manager() {
    return *engine().scenes().current().Find("Menu")->GetComponent<SelectManager>();
  }
  CenterOnChild& carousel() {
    return *engine().scenes().current().Find("View/Items")->GetComponent<CenterOnChild>();
  }
  VideoPlayer& player(size_t i) { return *item(i).Find("Preview")->GetComponent<VideoPlayer>(); }
  TextureWidget& texture(size_t i) {
    return *item(i).Find("Preview")->GetComponent<TextureWidget>();
  }
  RenderTexture& target(size_t i) { return *player(i).targetTexture; }
  // Reads items 0 to 2, so the scene needs at least three items, each with its preview.
  std::vector<bool> playing() {
    std::vector<bool> out;
    for (size_t i = 0; i < 3; i++) out.push_back(player(i).isPlaying());
    return out;
  }
};

TEST_F(SelectManagerTest, ConfiguresEachItemFromItsRecordAndPosition) {
  Build(3, [](SelectManager& m) { m.lvlToUserReview = 2; });
  const char* expectedLocks[] = {"Free", "VideoCount", "LevelReached"};
  for (size_t i = 0; i < 3; i++) {
    const auto& lock = *item(i).GetComponent<LockItemSimple>();
    EXPECT_EQ(lock.itemIndex, 11 + static_cast<int32_t>(i));
    EXPECT_STREQ(EnumName(lock.lockType), expectedLocks[i]);
    EXPECT_EQ(lock.videosToUnlock, 2);
    EXPECT_EQ(lock.lvlToUnlock, 3);
    EXPECT_EQ(lock.lvlValuePrefKey, "PlayerLvl");
    // The parameter follows the position, the lock's number the record.
    EXPECT_EQ(item(i).GetComponent<OpenScene>()->sceneParameter,
              "GameItem" + std::to_string(i + 1));
    EXPECT_EQ(player(i).clip->name, std::string(1, static_cast<char>('a' + i)));
    EXPECT_EQ(item(i).GetComponent<Image>()->sprite->name,
              std::string(1, static_cast<char>('a' + i)));
  }
  EXPECT_EQ(manager().lockItemScripts.size(), 3u);
  EXPECT_EQ(manager().openSceneScripts.size(), 3u);
  EXPECT_EQ(manager().selectItemUIScripts.size(), 3u);
  Frames(1);
  EXPECT_TRUE(item(1).Find("Lock")->activeSelf());  // the video lock, redrawn at scene start
  // Drawing the lock reads the count with videosToUnlock as the default and writes nothing, so the
  // key, made from record index 12, is still absent.
  EXPECT_EQ(store.GetInt("VideosLeft_ForItem12", -1), -1);
}

TEST_F(SelectManagerTest, ItemsWithoutARecordOrAComponentAreSwitchedOff) {
  // Leaves records for positions 0 and 1. Items 2 and 3 then fail for want of a record and item 0
  // for want of a lock, which leaves item 1 as the one configured.
  table->lockItems.resize(2);
  missingLaunchAt = 0;  // item 0 has no lock component
  Build(4);
  EXPECT_FALSE(item(0).activeSelf());
  EXPECT_TRUE(item(1).activeSelf());
  EXPECT_FALSE(item(2).activeSelf());
  EXPECT_FALSE(item(3).activeSelf());
  EXPECT_THAT(
      log.Texts(LogLevel::Warning),
      ElementsAre("SelectItem with index 0 has no LIScript or OSScript!!! Deactivate on scene!",
                  "SelectItem with index 2 has no LIScript or OSScript!!! Deactivate on scene!",
                  "SelectItem with index 3 has no LIScript or OSScript!!! Deactivate on scene!"));
  // Found components are listed even on switched-off items.
  EXPECT_EQ(manager().lockItemScripts.size(), 3u);
  EXPECT_EQ(manager().selectItemUIScripts.size(), 4u);
  // Position 1 gives 1 + 1 = 2: the switched-off item before it does not shift the numbering.
  EXPECT_EQ(item(1).GetComponent<OpenScene>()->sceneParameter, "GameItem2");
}

TEST_F(SelectManagerTest, UnlockSelectItemsMakesEveryConfiguredItemFree) {
  Build(3, [](SelectManager& m) { m.unlockSelectItems = true; });
  // The overlays are drawn again at the scene start. By their records items 1 and 2 would be
  // locked here, with 2 videos to watch and a stored level below 3.
  Frames(1);
  for (size_t i = 0; i < 3; i++) {
    EXPECT_EQ(item(i).GetComponent<LockItemSimple>()->lockType, LockType::Free) << i;
    EXPECT_FALSE(item(i).Find("Lock")->activeSelf()) << i;
  }
}

TEST_F(SelectManagerTest, TheCentredItemPlaysAQuarterSecondLaterAndTheLeavingOneIsBlanked) {
  Build();
  Frames(1);  // the scene start centres item 0
  EXPECT_EQ(manager().currentCenteredItem.get(), item(0).GetComponent<SelectItemUI>());
  EXPECT_THAT(playing(), ElementsAre(false, false, false));
  Seconds(0.3);
  EXPECT_THAT(playing(), ElementsAre(true, false, false));
  EXPECT_EQ(texture(0).alpha(), 1);

  // Another target is made active so the test can tell that blanking clears the preview's own
  // texture and then restores whatever was active.
  RenderTexture elsewhere("elsewhere", 4, 4);
  RenderTexture::SetActive(&elsewhere);
  // The leaving item is stopped and blanked within this call, which is why the checks below need
  // no frame in between.
  carousel().CenterOn(item(1));
  EXPECT_FALSE(player(0).isPlaying());
  EXPECT_EQ(target(0).shownClip(), "");  // blanked to transparent black
  EXPECT_EQ(target(0).clearColor(), (Color{0, 0, 0, 0}));
  EXPECT_EQ(target(0).depthClearCount(), 1);
  EXPECT_EQ(elsewhere.clearCount(), 0);
  EXPECT_EQ(RenderTexture::active(), &elsewhere);  // the active target is given back
  // elsewhere is a local object, so the static active target must not go on pointing to it when
  // the test ends.
  RenderTexture::SetActive(nullptr);
  // 0.1 s is short of the 0.25 s delay but well into the 0.5 s fade; the 0.2 s added below makes
  // 0.3 s and starts item 1.
  Seconds(0.1);
  EXPECT_THAT(playing(), ElementsAre(false, false, false));
  EXPECT_LT(texture(0).alpha(), 1);  // the tween fades the old preview out
  Seconds(0.2);
  EXPECT_THAT(playing(), ElementsAre(false, true, false));

  // The same item twice: stopped and blanked, then started again.
  carousel().CenterOn(item(1));
  EXPECT_FALSE(player(1).isPlaying());
  Seconds(0.3);
  EXPECT_TRUE(player(1).isPlaying());
}

TEST_F(SelectManagerTest, ATaskStartedForAnItemEnablesThatItemEvenAfterAnotherIsCentred) {
  Build();
  Frames(1);
  carousel().CenterOn(item(1));
  Seconds(0.1);
  carousel().CenterOn(item(2));
  // The clock is now about 0.4 s past the first centring. The tasks for items 0 and 1 fell due at
  // about 0.25 s and the one for item 2 at about 0.35 s.
  Seconds(0.3);
  // Item 0 was centred at the scene start and item 1 right after: their tasks fired after the
  // next centring had stopped them, so all three play.
  EXPECT_THAT(playing(), ElementsAre(true, true, true));
}

TEST_F(SelectManagerTest, TheCentringIsFollowedOnlyWhileEnabled) {
  Build();
  Frames(1);
  manager().SetEnabled(false);
  EXPECT_FALSE(carousel().onCenter.HasSubscribers());
  carousel().CenterOn(item(2));
  Seconds(0.5);
  EXPECT_FALSE(player(2).isPlaying());
  manager().SetEnabled(true);
  // The centring made while disabled went unheard, so the item is centred again; centring the same
  // item twice raises the event twice.
  carousel().CenterOn(item(2));
  Seconds(0.5);
  EXPECT_TRUE(player(2).isPlaying());

  // A centred object that is no item: nothing plays, the next centring stops nothing.
  SelectItemUI* none = manager().GetItemUIByGameObject(*engine().scenes().current().Find("View"));
  EXPECT_EQ(none, nullptr);
}

TEST_F(SelectManagerTest, TheReviewIsConsideredFromTheSecondMenuOfAProcessAboveTheLevel) {
  struct Case {
    const char* name;
    bool storeLevel;
    int32_t level;
    bool ready;
    // Running totals after the first, second and third menu: {0, 1, 1} means one launch, made in
    // the second.
    std::vector<int> launchesAfterMenu;
  };
  // One handle serves one launch, so a third menu asks for nothing more.
  for (const Case& c : {Case{"level 3", true, 3, true, {0, 1, 1}},
                        Case{"level 2 is not above 2", true, 2, true, {0, 0, 0}},
                        Case{"no stored level reads 1", false, 0, true, {0, 0, 0}},
                        Case{"review not ready", true, 5, false, {0, 0, 0}}}) {
    Restart();
    // The store outlives Restart, and the case without a stored level needs the key to be absent.
    store.DeleteAll();
    if (c.storeLevel) store.SetInt("PlayerLvl", c.level);
    // Build turns this into the phone's API level, so it has to be set before the first menu of
    // the case.
    reviewReady = c.ready;
    std::vector<int> launches;
    for (int menu = 0; menu < 3; menu++) {
      Build();
      Frames(3);
      launches.push_back(reviewLaunches());
      // The player answers the store's rating dialog, which ends the launch.
      if (SceneObject* notNow = engine().scenes().FindObject("ReviewSheet/NotNow")) {
        Tap(*notNow);
        Frames(1);
      }
    }
    EXPECT_EQ(launches, c.launchesAfterMenu) << c.name;
    // The count rises with each menu created, whether or not a review was launched; 3 for every
    // case also shows that Restart set it back to 0.
    EXPECT_EQ(SelectManager::selectShowCount, 3) << c.name;
  }
  Restart();
  EXPECT_EQ(SelectManager::selectShowCount, 0);  // a new process

  // Without a review component the check does nothing.
  withReview = false;
  // Level 9 and a second menu meet both other conditions, so it is the missing review component
  // that makes the check do nothing.
  store.SetInt("PlayerLvl", 9);
  Build();
  Build();
  EXPECT_EQ(SelectManager::selectShowCount, 2);
}

TEST_F(SelectManagerTest, AnItemsTriggerLogsWhatEntersIt) {
  Build();
  item(0).AddComponent<SelectItemAnimation>();
  SceneObject& ball = engine().scenes().current().CreateObject("Ball");
  // The event is raised directly, with no colliders set up. Ball is the entering body, and its
  // name is logged, not the item's.
  Physics::TriggerEnter(item(0), ball);
  EXPECT_THAT(log.Texts(LogLevel::Info), ElementsAre("Ball"));
}

TEST_F(SelectManagerTest, EachReachedLevelIsCelebratedOnceWithTheGamesItOpened) {
  store.SetInt("PlayerLvl", 2);
  Build();
  SceneObject& menu = *engine().scenes().current().Find("Menu");
  // With isGame false and no level table this manager earns nothing, so currentLvl changes just
  // where the test sets it.
  auto& levels = menu.AddComponent<PlayerLevelManager>();
  menu.AddComponent<LevelUpCelebration>([&](LevelUpCelebration& c) {
    c.levelManager = levels;
    c.selectManager = manager();
  });
  // The first frame takes the stored level 2 as the starting point, so levels 1 and 2 are not
  // celebrated.
  Frames(1);
  EXPECT_THAT(CelebrationQueue::Pending(), IsEmpty()) << "the level the process started at";
  levels.currentLvl = 4;  // two levels gained in a game scene
  Frames(2);
  std::vector<std::string> shown;
  for (const Celebration& c : CelebrationQueue::Pending())
    shown.push_back(c.title + " " + c.message);
  // Going from 2 to 4 queues one celebration for each level passed. Item2 is the LevelReached item
  // that opens at 3; Item1 also carries lvlToUnlock 3 but is locked by videos, so it is not named.
  // No item opens at 4, which gives the general message.
  EXPECT_THAT(shown,
              ElementsAre("Level 3! Item2 is open", "Level 4! Keep playing to open more games"));
}

}  // namespace
}  // namespace minihub
