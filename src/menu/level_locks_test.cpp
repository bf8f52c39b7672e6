/*
 * Checks the menu's two lockable items, LockItemSimple and SM_StoreItem, by what a player or the
 * store would see: active overlays, label texts, icon colours, saved values, sounds and analytics
 * events. Each fixture builds a small scene in code, lets frames or seconds pass, and then finds
 * objects by their path. Values that a drawing depends on go into the store before Build. Restart
 * begins a new process over the same store, which is how the tests show that progress lasts.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

#include "ads/ads_manager.h"
#include "ads/mediation_ads_provider.h"
#include "audio/sound_player.h"
#include "economy/rewarded_video_controller.h"
#include "menu/lock_item_simple.h"
#include "menu/sm_store_item.h"
#include "menu/videos_left_caption.h"
#include "platform/engine/scene.h"
#include "platform/media/audio_mixer.h"
#include "platform/prefs/key_value_store.h"
#include "platform/sdk/ads/simulated_ad_network.h"
#include "platform/sdk/analytics/simulated_analytics_sdk.h"
#include "platform/testing/engine_fixture.h"
#include "services/analytics.h"
#include "widgets/info_window.h"
#include "widgets/simple_informer.h"

namespace minihub {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A carousel item as the menu scene has one: "Item" with a number label first, an icon, the
// lock overlay "Lock", a video badge "Videos/Count/Text" and a level badge "Level/Text"; beside
// it the ads facade over the simulated network, analytics, a sound player and an info window.
using Configure = std::function<void(LockItemSimple&)>;

class LevelLocksTest : public EngineTest {
 protected:
  // The test's configure runs last, after the wiring, so it can replace any field set here, as the
  // placeholder key test does with lvlValuePrefKey. With adsFill false the network has no video to
  // offer.
  void Build(const Configure& configure, bool adsFill = true) {
    SimulatedAdNetwork& network = SimulatedAdNetwork::Install(engine());
    // Start-up and the first load take 0.1 seconds each, 0.2 in a row, well within the 0.5 seconds
    // waited at the end of Build.
    network.SetInitDelay(0.1);
    network.SetLoadLatency(0.1);
    network.SetFill(adsFill);
    BuildScene([&](Scene& s) {
      s.CreateObject("Analytics").AddComponent<Analytics>();
      SceneObject& ads = s.CreateObject("Ads");
      auto& facade = ads.AddComponent<AdsManager>([](AdsManager& m) {
        m.SetKeys("banner-unit", "interstitial-unit", "rewarded-unit", "");
      });
      ads.AddComponent<MediationAdsProvider>([&](MediationAdsProvider& p) {
        p.mediationSdkKey = "test-key";
        p.adsManager = facade;
      });
      s.CreateObject("Sound").AddComponent<SoundPlayer>();
      SceneObject& info = s.CreateObject("Info");
      SceneObject& window = s.CreateObject("Window", &info);
      Label& title = s.CreateObject("Title", &window).AddComponent<Label>();
      title.text = "Locked";
      Label& message = s.CreateObject("Message", &window).AddComponent<Label>();
      info.AddComponent<InfoWindow>([&](InfoWindow& w) {
        w.infoWindow = window;
        w.titleLabel = title;
        w.messageLabel = message;
      });

      SceneObject& item = s.CreateObject("Item");
      // This label has to come before the badges: the lock writes the item number into the first
      // label it finds under the item, and the badges hold labels too.
      s.CreateObject("Number", &item).AddComponent<Label>();
      item.AddComponent<Image>();
      SceneObject& lock = s.CreateObject("Lock", &item);
      SceneObject& videos = s.CreateObject("Videos", &item);
      SceneObject& count = s.CreateObject("Count", &videos);
      Label& countText = s.CreateObject("Text", &count).AddComponent<Label>();
      SceneObject& level = s.CreateObject("Level", &item);
      Label& levelText = s.CreateObject("Text", &level).AddComponent<Label>();
      // itemIcon is left unset on purpose of the drawing code's fallback: the first InitUI picks
      // up the Image on the same object, and icon() reads that one.
      item.AddComponent<LockItemSimple>([&](LockItemSimple& l) {
        l.lockUI = lock;
        l.videoCountUI = videos;
        l.videosLeftLabel = countText;
        l.levelReachedUI = level;
        l.levelReachLabel = levelText;
        l.lvlValuePrefKey = "PlayerLvl";
        configure(l);
      });
    });
    Seconds(0.5);  // the ads are ready
  }

  // The result of Find is dereferenced unchecked, so the path must exist in the current scene.
  SceneObject& object(const std::string& path) { return *engine().scenes().current().Find(path); }
  bool shown(const std::string& path) { return object(path).activeInHierarchy(); }
  std::string text(const std::string& path) { return object(path).GetComponent<Label>()->text; }
  LockItemSimple& lock() { return *object("Item").GetComponent<LockItemSimple>(); }
  Color icon() { return object("Item").GetComponent<Image>()->color; }
  // The badge as the player sees it.
  std::string badge() {
    // Count is the label's parent, the object the lock switches off at zero. The text keeps its
    // last "x1" then, so the label alone would give a wrong answer.
    return shown("Item/Videos/Count") ? text("Item/Videos/Count/Text") : "hidden";
  }
  std::vector<std::string> events() {
    return SimulatedAnalyticsSdk::Install(engine()).EventTexts();
  }
  std::vector<std::string> played() {
    std::vector<std::string> clips;
    for (const PlayedSound& s : AudioMixer::Current().headless().played()) clips.push_back(s.clip);
    return clips;
  }
  // The wait has to cover the video, its reward and the loading of the next ad, because tests call
  // this several times in a row.
  void WatchOne() {
    lock().ShowLockDialog();
    Seconds(0.5);
  }
};

// Configures its lock late, once every component is enabled, as a designer's script might.
class ProbeConfigurer : public Component {
 public:
  Ref<LockItemSimple> lock;
  // Only the fields are written and InitUI is not called, so the new settings can reach the screen
  // only through a later redraw.
  void OnEnabled() override {
    lock->lockType = LockType::LevelReached;
    lock->lvlToUnlock = 2;
    lock->itemIndex = 7;
  }
};

Configure Video(int32_t index, int32_t videos) {
  // The numbers are captured by value because the returned function outlives this call.
  return [=](LockItemSimple& l) {
    l.lockType = LockType::VideoCount;
    l.itemIndex = index;
    l.videosToUnlock = videos;
  };
}

Configure LevelLock(int32_t level) {
  return [=](LockItemSimple& l) {
    l.lockType = LockType::LevelReached;
    l.lvlToUnlock = level;
  };
}

TEST_F(LevelLocksTest, EachWatchedVideoCountsDownUntilTheItemOpensWithOneEvent) {
  // Nothing is stored for item 3 yet, so the count begins at the 5 given here and each reward
  // takes one off.
  Build(Video(3, 5));
  EXPECT_EQ(text("Item/Number"), "3");
  EXPECT_EQ(badge(), "x5");
  EXPECT_TRUE(shown("Item/Lock"));
  EXPECT_EQ(icon(), LockItemSimple::kGray);
  std::vector<std::string> badges;
  for (int i = 0; i < 5; i++) {
    WatchOne();
    badges.push_back(badge());
  }
  EXPECT_THAT(badges, ElementsAre("x4", "x3", "x2", "x1", "hidden"));
  // The default of -1 tells a stored zero from a key that was never written.
  EXPECT_EQ(store.GetInt("VideosLeft_ForItem3", -1), 0);
  EXPECT_FALSE(shown("Item/Lock"));
  EXPECT_EQ(icon(), LockItemSimple::kWhite);
  // Five rewards give one event, because the handler logs only when the count lands on zero.
  EXPECT_THAT(events(), ElementsAre("AD_Open"));
  // The handler has to leave the shared event after each reward, or a video watched for another
  // item would lower this count too.
  EXPECT_FALSE(AdsManager::OnRewardedVideoShown.HasSubscribers());

  // The count survives a restart; the item stays open.
  Restart();
  Build(Video(3, 5));
  EXPECT_FALSE(shown("Item/Lock"));
  // Drawing an item that is already open logs nothing; the event belongs to the reward that opened
  // it.
  EXPECT_THAT(events(), IsEmpty());
}

TEST_F(LevelLocksTest, AStoredCountIsWhatTheItemShows) {
  struct Case {
    int32_t stored;
    std::string badge;
    bool locked;
  };
  // The stored number wins over the 5 passed to Build. Zero hides the pill and opens the item,
  // while one is the lowest count that still locks.
  for (const Case& c : {Case{0, "hidden", false}, Case{1, "x1", true}, Case{2, "x2", true}}) {
    Restart();
    // Restart keeps the store, so each row clears it before writing its own count.
    store.DeleteAll();
    store.SetInt("VideosLeft_ForItem-1", c.stored);
    // A lock the carousel never configured uses the item number -1.
    Build(Video(-1, 5));
    EXPECT_EQ(badge(), c.badge) << c.stored;
    EXPECT_EQ(shown("Item/Lock"), c.locked) << c.stored;
    EXPECT_THAT(events(), IsEmpty());
  }
}

TEST_F(LevelLocksTest, ACaptionFollowsTheVideosLeftAndLeavesOtherLocksAlone) {
  auto addCaption = [&] {
    Label& label =
        engine().scenes().current().CreateObject("Caption", &object("Item")).AddComponent<Label>();
    // A marker text, by which the level lock half can tell that the caption left the label alone.
    label.text = "as written";
    object("Item").AddComponent<VideosLeftCaption>([&](VideosLeftCaption& c) {
      c.lockItem = lock();
      c.label = label;
      c.unlockedText = "Unlocked";
    });
    // The caption gets a frame to write its text before the caller reads the label.
    Frames(1);
    return &label;
  };
  // Two are left although the item asks for five, so the captions go from 2 to 1 to 0 left, with
  // the singular at 1.
  store.SetInt("VideosLeft_ForItem3", 2);
  Build(Video(3, 5));
  Label* caption = addCaption();
  std::vector<std::string> captions{caption->text};
  for (int i = 0; i < 2; i++) {
    WatchOne();
    captions.push_back(caption->text);
  }
  EXPECT_THAT(captions, ElementsAre("2 videos", "1 video", "Unlocked")) << "the stored count";

  Restart();
  // The label from before belongs to the scene that Restart ended, so this half adds a caption of
  // its own.
  Build(LevelLock(3));
  EXPECT_EQ(addCaption()->text, "as written");
}

TEST_F(LevelLocksTest, AVideoForACountAtTheLowestIntegerKeepsIt) {
  // One less than this does not fit in 32 bits. A count that wrapped round would be a large
  // positive one and would lock the open item.
  store.SetInt("VideosLeft_ForItem6", std::numeric_limits<int32_t>::min());
  Build(Video(6, 5));
  WatchOne();  // as a console call would; the overlay is not shown
  EXPECT_EQ(store.GetInt("VideosLeft_ForItem6", 0), std::numeric_limits<int32_t>::min());
  EXPECT_FALSE(shown("Item/Lock"));
  // The count is still far below zero after the reward, so the check for exactly zero does not
  // announce an unlock.
  EXPECT_THAT(events(), IsEmpty());
}

TEST_F(LevelLocksTest, WithNoVideoReadyATapOnlyDenies) {
  Build(Video(4, 2), false);
  lock().ShowLockDialog();
  Seconds(0.5);
  EXPECT_THAT(played(), ElementsAre("deny"));
  // The lock subscribes only once a video is known to be available, so a refused tap leaves no
  // handler waiting for a later reward.
  EXPECT_FALSE(AdsManager::OnRewardedVideoShown.HasSubscribers());
  EXPECT_EQ(badge(), "x2");
  // Reading the count does not save its default; the key first appears with a reward.
  EXPECT_FALSE(store.HasKey("VideosLeft_ForItem4"));
}

TEST_F(LevelLocksTest, ALevelLockFollowsTheStoredLevelAtEachDrawing) {
  store.SetInt("PlayerLvl", 2);
  Build(LevelLock(3));
  EXPECT_TRUE(shown("Item/Lock"));
  EXPECT_TRUE(shown("Item/Level"));
  // The badge follows the lock's kind, so a level lock keeps the video badge off.
  EXPECT_FALSE(shown("Item/Videos"));
  EXPECT_EQ(text("Item/Level/Text"), "Reach level 3");
  EXPECT_EQ(icon(), LockItemSimple::kGray);

  lock().ShowLockDialog();
  Frames(1);
  EXPECT_TRUE(shown("Info/Window"));
  EXPECT_EQ(text("Info/Window/Message"), "Unlock at level 3");
  EXPECT_EQ(text("Info/Window/Title"), "Locked");
  EXPECT_THAT(played(), ElementsAre("deny"));

  // The lock does not watch the store, so the new level counts from the next InitUI. At exactly
  // the level asked for, 3 < 3 is false and the item opens.
  store.SetInt("PlayerLvl", 3);
  lock().InitUI();
  EXPECT_FALSE(shown("Item/Lock"));
  // The level badge is shown for the kind of lock and not for being locked, so it stays on an open
  // item.
  EXPECT_TRUE(shown("Item/Level"));
  EXPECT_EQ(icon(), LockItemSimple::kWhite);
}

TEST_F(LevelLocksTest, LockKindsWithoutALockDrawOpenAndIgnoreTaps) {
  struct Case {
    const char* name;
    Configure configure;
  };
  const Case cases[] = {
      {"free", [](LockItemSimple& l) { l.lockType = LockType::Free; }},
      {"currency", [](LockItemSimple& l) { l.lockType = LockType::Currency; }},
  };
  // Neither kind has a case that locks in CheckIsLock or a branch in ShowLockDialog, so the tap
  // must leave no sound and no handler behind.
  for (const Case& c : cases) {
    Restart();
    Build(c.configure);
    lock().ShowLockDialog();
    Seconds(0.5);
    EXPECT_FALSE(shown("Item/Lock")) << c.name;
    EXPECT_FALSE(shown("Item/Videos")) << c.name;
    EXPECT_FALSE(shown("Item/Level")) << c.name;
    EXPECT_EQ(icon(), LockItemSimple::kWhite) << c.name;
    EXPECT_THAT(played(), IsEmpty()) << c.name;
    EXPECT_FALSE(AdsManager::OnRewardedVideoShown.HasSubscribers()) << c.name;
  }
}

TEST_F(LevelLocksTest, ThePlaceholderLevelKeyReadsZeroSoTheItemStaysLocked) {
  store.SetInt("PlayerLvl", 50);
  Build([](LockItemSimple& l) {
    // The ready-made configuration goes first and the key is replaced after it. The 50 is stored
    // under another key, so the level reads as 0, and 0 < 1 keeps even the lowest lock closed.
    LevelLock(1)(l);
    l.lvlValuePrefKey = "Set YourGameLvlPrefKeyName here...";
  });
  EXPECT_TRUE(shown("Item/Lock"));
}

TEST_F(LevelLocksTest, TheSceneStartRedrawsWhatWasConfiguredAfterTheEnable) {
  // As the carousel does: the lock is enabled (and draws) with its defaults, then configured
  // before its scene starts.
  store.SetInt("PlayerLvl", 1);
  // Only lockUI is wired: the drawing skips the badges and labels that are not set, so such a bare
  // item works too.
  BuildScene([](Scene& s) {
    SceneObject& item = s.CreateObject("Item");
    s.CreateObject("Number", &item).AddComponent<Label>();
    item.AddComponent<Image>();
    SceneObject& lock = s.CreateObject("Lock", &item);
    auto& l = item.AddComponent<LockItemSimple>([&](LockItemSimple& l) {
      l.lockUI = lock;
      l.colorLocked = {1, 0, 0, 1};  // replaced by gray at the first drawing
    });
    s.CreateObject("Carousel").AddComponent<ProbeConfigurer>([&](ProbeConfigurer& p) {
      p.lock = l;
    });
  });
  EXPECT_FALSE(shown("Item/Lock"));
  // The scene start runs in this frame. It draws again with the probe's settings, where level 1 is
  // below the 2 asked for.
  Frames(1);
  EXPECT_TRUE(shown("Item/Lock"));
  EXPECT_EQ(text("Item/Number"), "7");
  EXPECT_EQ(icon(), LockItemSimple::kGray);
}

class StoreItemTest : public EngineTest {
 protected:
  // Pure green and pure red, so a test sees which of the two tints reached the icon.
  static constexpr Color kOpen{0, 1, 0, 1};
  static constexpr Color kOut{1, 0, 0, 1};
  void Build(TypeOfLock type, int32_t level) {
    BuildScene([&](Scene& s) {
      SceneObject& informer = s.CreateObject("Informer");
      SceneObject& window = s.CreateObject("Window", &informer);
      informer.AddComponent<SimpleInformer>([&](SimpleInformer& i) { i.informerWindow = window; });
      SceneObject& item = s.CreateObject("Store");
      item.AddComponent<Image>();
      SceneObject& lock = s.CreateObject("Lock", &item);
      SceneObject& get = s.CreateObject("Get", &item);
      SceneObject& active = s.CreateObject("Active", &item);
      // Both markers start switched off, so one found active later was turned on by the item and
      // not by this setup.
      get.SetActive(false);
      active.SetActive(false);
      item.AddComponent<SM_StoreItem>([&](SM_StoreItem& i) {
        i.typeLock = type;
        i.lockOnStart = true;
        i.itemIndex = 5;
        i.localLockUI = lock;
        i.lvlToUnlock = level;
        i.colorUnlocked = kOpen;
        i.colorLocked = kOut;
        i.getUI = get;
        i.activeIUI = active;
      });
    });
    // The first frame runs the scene start, which has to be over before a test looks at the item.
    Frames(1);
  }
  SceneObject& object(const std::string& path) { return *engine().scenes().current().Find(path); }
  SM_StoreItem& item() { return *object("Store").GetComponent<SM_StoreItem>(); }
  Color icon() { return object("Store").GetComponent<Image>()->color; }
};

TEST_F(StoreItemTest, LevelItemsUpToSixAreTakenWithOneTap) {
  // Six is the last level that can be taken; the next test uses seven, the first that cannot.
  Build(TypeOfLock::LevelRached, 6);
  EXPECT_EQ(icon(), kOpen);
  EXPECT_TRUE(object("Store/Get").activeSelf());
  EXPECT_FALSE(object("Store/Active").activeSelf());
  EXPECT_FALSE(item().CheckIsLock());

  item().ShowLockDialog();
  EXPECT_TRUE(item().available);
  // The number in the key is the itemIndex of 5 from Build.
  EXPECT_EQ(store.GetInt("lockitem_5", 0), 1);
  EXPECT_FALSE(object("Store/Get").activeSelf());
  EXPECT_TRUE(object("Store/Active").activeSelf());
  EXPECT_TRUE(item().onUnlockLocal.empty());  // the marker callback removed itself

  // Owned in the next process: the active marker shows at once.
  Restart();
  Build(TypeOfLock::LevelRached, 6);
  EXPECT_TRUE(object("Store/Active").activeSelf());
}

TEST_F(StoreItemTest, LevelItemsFromSevenOnOnlyTellTheLevel) {
  Build(TypeOfLock::LevelRached, 7);
  EXPECT_EQ(icon(), kOut);
  EXPECT_FALSE(object("Store/Get").activeSelf());
  EXPECT_TRUE(item().CheckIsLock());
  item().ShowLockDialog();
  // The informer gets a frame before its text and window are checked.
  Frames(1);
  EXPECT_EQ(SimpleInformer::Instance->currentText, "Reach 7 Level");
  EXPECT_TRUE(object("Informer/Window").activeSelf());
  EXPECT_FALSE(item().available);
}

TEST_F(StoreItemTest, OtherKindsKeepTheirBaseBehaviourAndTint) {
  Build(TypeOfLock::Shop, 2);
  EXPECT_EQ(icon(), Color{});  // not tinted: only level items are
  EXPECT_FALSE(object("Store/Get").activeSelf());
  EXPECT_FALSE(item().CheckIsLock());
  item().ShowLockDialog();  // no economy controller: the base does nothing
  EXPECT_FALSE(item().available);
  // A direct call does not depend on the tap, which has just left the item unavailable, and still
  // shows the active marker.
  item().Unlock();
  EXPECT_TRUE(object("Store/Active").activeSelf());
}

}  // namespace
}  // namespace minihub
