/*
 * Runs the two refined lock items through the real controller and a simulated ad network, and
 * checks labels, stored keys, sounds and analytics events. Most cases build a scene with a single
 * item through One, tap it, let simulated time pass for the video and then read the results. The
 * item at "Items/0_0" has the number 2, which is why its keys are "lockitem_2" and
 * "VideosLeft_ForItem2". Table-driven tests call FreshInstall before each case so that stored
 * counts and unlocks do not leak into the next one.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "economy/custom_currency_li.h"
#include "economy/custom_video_count_li.h"
#include "economy/economy_fixture.h"
#include "economy/time_based_item.h"
#include "widgets/simple_informer.h"

namespace minihub {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class CustomLockItemsTest : public EconomyTest {
 protected:
  void One(ItemShape shape, int32_t balance = 0, const Setup& setup = nullptr) {
    // The balance goes into the store before the scene is built, so the controller finds it when
    // it starts.
    store.SetInt("shopcurrency", balance);
    withAds = true;
    Build({{shape}}, [&](RewardedVideoController& c) {
      c.denySound = MakeAudioClip("deny", 0.5f);
      c.openWindowSound = MakeAudioClip("open_window", 0.5f);
      SceneObject& panel = c.object().scene()->CreateObject("SimpleLockUI");
      c.simpleLockUI = panel;
      if (setup) setup(c);
    });
    // The network exists only after Build has run with withAds set. The fill is chosen before
    // AdsReady lets half a second pass, which covers the 0.1 s start and the 0.1 s load.
    network->SetFill(adsFill);
    AdsReady();
  }
  bool adsFill = true;
  // The item must have been built with the kind VideoCount, and for priced() with the kind
  // Currency, since the component is dereferenced directly.
  CustomVideoCountLI& counter() { return *object("Items/0_0").GetComponent<CustomVideoCountLI>(); }
  CustomCurrencyLI& priced() { return *object("Items/0_0").GetComponent<CustomCurrencyLI>(); }
  std::string videos() {
    // UpdateLabel hides the box at zero without touching the text, so the box has to be looked at
    // before the label.
    return object("Items/0_0/VideosBox").activeSelf() ? label("Items/0_0/VideosBox/Videos").text
                                                      : "hidden";
  }
  // The player taps the item, confirms and watches the video to the reward.
  void WatchOneFor(LockItem& it) {
    // Opening the dialog subscribes the own count's handler, so it has to come before the
    // confirmation that requests the video.
    it.ShowLockDialog();
    rvc().SimpleLockDialogYes();
    VideoPlays();
  }
};

TEST_F(CustomLockItemsTest, OwnCountFallsPerVideoWhileTheBaseCountUnlocks) {
  struct Case {
    bool baseCountLabel;
    std::vector<std::string> labels;  // the own label after each video
    int unlockedAfter;
  };
  // In the first case both counts start at 3 and reach 0 with the third video. In the second the
  // first video unlocks the item while its own count has only fallen from 3 to 2.
  for (const Case& c : {Case{true, {"x2", "x1", "hidden"}, 3},
                        // Without its label the base count is never read: it starts at 0.
                        Case{false, {"x2"}, 1}}) {
    SCOPED_TRACE(c.baseCountLabel);
    FreshInstall();
    One({.type = TypeOfLock::Simple,
         .startCountAds = 3,
         .countLabel = c.baseCountLabel,
         .kind = ItemShape::VideoCount,
         .videosToUnlock = 3});
    EXPECT_EQ(videos(), "x3");
    for (size_t i = 0; i < c.labels.size(); i++) {
      WatchOneFor(counter());
      EXPECT_EQ(videos(), c.labels[i]);
      // The stored count runs 2, 1, 0 for i = 0, 1, 2.
      EXPECT_EQ(store.GetInt("VideosLeft_ForItem2"), static_cast<int32_t>(2 - i));
      // With unlockedAfter at 3 this expects locked, locked, unlocked; with 1 it expects the
      // unlock on the first pass.
      EXPECT_EQ(counter().available, static_cast<int>(i) + 1 >= c.unlockedAfter);
    }
    EXPECT_EQ(store.GetInt("lockitem_2"), 1);
  }
}

// The own count starts at its default of 5 and one video makes it 4. After the restart the stored
// 4 must win over the default, just as the base count comes back as 2 instead of 3.
TEST_F(CustomLockItemsTest, OwnCountIsReadAgainAfterARestart) {
  One({.type = TypeOfLock::Simple, .startCountAds = 3, .kind = ItemShape::VideoCount});
  WatchOneFor(counter());
  Restart();
  One({.type = TypeOfLock::Simple, .startCountAds = 3, .kind = ItemShape::VideoCount});
  EXPECT_EQ(counter().videosLeft, 4);
  EXPECT_EQ(videos(), "x4");
  EXPECT_EQ(label("Items/0_0/CountBox/Count").text, "2");
}

TEST_F(CustomLockItemsTest, TwoDialogsBeforeOneVideoCountTheOwnCountTwice) {
  One({.type = TypeOfLock::Simple, .startCountAds = 3, .kind = ItemShape::VideoCount});
  // This dialog and the one inside WatchOneFor each add a subscription, so a single video takes
  // the own count from 5 to 3.
  counter().ShowLockDialog();
  rvc().CloseSimpleLockDialog();
  WatchOneFor(counter());
  EXPECT_EQ(counter().videosLeft, 3);
  EXPECT_EQ(videos(), "x3");
  // The base count, which decides the unlock, fell once.
  EXPECT_EQ(store.GetInt("lockitem_2_CountAds"), 2);
  EXPECT_FALSE(AdsManager::OnRewardedVideoShown.HasSubscribers());
}

// The first item's count is 1, so a single wrongly counted video would show up both as a changed
// count and as an unlock.
TEST_F(CustomLockItemsTest, AVideoConfirmedForSomethingElseLeavesTheOwnCount) {
  // The item's own handler stays subscribed after its dialog is left; at a count of 1 a stray
  // video would even unlock it.
  for (bool forReward : {false, true}) {
    SCOPED_TRACE(forReward);
    FreshInstall();
    withAds = true;
    Build({{{.type = TypeOfLock::Simple, .kind = ItemShape::VideoCount, .videosToUnlock = 1},
            {.type = TypeOfLock::Simple}}},
          [](RewardedVideoController& c) {
            c.object().scene()->CreateObject("Chest").AddComponent<TimeBasedItem>();
          });
    AdsReady();
    counter().ShowLockDialog();
    rvc().CloseSimpleLockDialog();
    if (forReward) {
      // The reward path replaces the lock item by a time-based one and confirms a video for it,
      // without any second lock item being tapped.
      rvc().SetTimeBasedItem(object("Chest").GetComponent<TimeBasedItem>(), false);
      rvc().ShowRewardDialog(TypeOfReward::Video, false);
      rvc().RewardDialogYes(false);
    } else {
      WatchOneFor(item("0_1"));
      EXPECT_TRUE(item("0_1").available);
    }
    VideoPlays();
    EXPECT_EQ(counter().videosLeft, 1);
    EXPECT_FALSE(counter().available);
    // The handler writes this key on each run, so its absence shows that the handler did not run
    // at all.
    EXPECT_FALSE(store.HasKey("VideosLeft_ForItem2"));
  }
}

TEST_F(CustomLockItemsTest, BothCountsFallWhenTheItemStopsBeingCurrentWhileItsVideoPlays) {
  withAds = true;
  Build({{{.type = TypeOfLock::Simple,
           .startCountAds = 3,
           .kind = ItemShape::VideoCount,
           .videosToUnlock = 3},
          {.type = TypeOfLock::Simple, .kind = ItemShape::VideoCount}}});
  AdsReady();
  counter().ShowLockDialog();
  // The video is requested here, before the other item is disabled. That order is the point of the
  // test: clearing the current item afterwards must not cancel either count.
  rvc().SimpleLockDialogYes();
  // Another video-count item is disabled while the video plays, and forgets the current item.
  object("Items/0_1").GetComponent<CustomVideoCountLI>()->SetEnabled(false);
  ASSERT_FALSE(rvc().currentLockItem);
  VideoPlays();
  EXPECT_EQ(store.GetInt("lockitem_2_CountAds"), 2);
  EXPECT_EQ(counter().videosLeft, 2);
  EXPECT_EQ(store.GetInt("VideosLeft_ForItem2"), 2);
  EXPECT_EQ(videos(), "x2");
}

TEST_F(CustomLockItemsTest, DisablingAVideoCountItemClosesThePanelsAndForgetsIt) {
  One({.type = TypeOfLock::Simple, .kind = ItemShape::VideoCount});
  // Both objects are switched on by hand so that their closing can be observed.
  object("SimpleLockUI").SetActive(true);
  object("Canvas/MultiplierBox").SetActive(true);
  counter().ShowLockDialog();
  ASSERT_TRUE(rvc().currentLockItem == &counter());
  counter().SetEnabled(false);
  EXPECT_FALSE(object("SimpleLockUI").activeSelf());
  EXPECT_FALSE(object("Canvas/MultiplierBox").activeSelf());
  EXPECT_FALSE(rvc().currentLockItem);
}

TEST_F(CustomLockItemsTest, ShopTapAndPurchaseByCurrency) {
  struct Case {
    CurrencyType currency;
    bool analyticsOnlyADS;
    int32_t balance;
    const char* dialog;  // nullptr: none opens
    std::vector<std::string> events;
  };
  // The price is 100, so a balance of 100 just suffices and 99 leads to the no-money dialog. The
  // second row buys the item too, but analyticsOnlyADS keeps its event back.
  for (const Case& c : {Case{CurrencyType::Money, false, 100, "Canvas/ShopDialog", {"Coin_Skins"}},
                        Case{CurrencyType::Money, true, 100, "Canvas/ShopDialog", {}},
                        Case{CurrencyType::Money, false, 99, "Canvas/NoMoneyDialog", {}},
                        Case{CurrencyType::Crystals, false, 100, nullptr, {}}}) {
    SCOPED_TRACE(std::string(c.dialog ? c.dialog : "none") + (c.analyticsOnlyADS ? " ads" : ""));
    FreshInstall();
    One({.type = TypeOfLock::Shop,
         .price = 100,
         .kind = ItemShape::Currency,
         .currency = c.currency,
         .analyticsOnlyADS = c.analyticsOnlyADS},
        c.balance);
    priced().ShowLockDialog();
    // Both dialogs are checked in each case, so opening the wrong one or an extra one fails; with
    // a null dialog both must stay closed.
    for (const char* d : {"Canvas/ShopDialog", "Canvas/NoMoneyDialog"})
      EXPECT_EQ(object(d).activeSelf(), c.dialog && std::string(d) == c.dialog) << d;
    if (c.dialog && std::string(c.dialog) == "Canvas/ShopDialog") {
      rvc().ShopLockDialogYes();
      EXPECT_TRUE(priced().available);
      // The purchase takes the price of 100 from the balance of 100.
      EXPECT_EQ(rvc().currency, 0);
    }
    EXPECT_EQ(sdk().EventTexts(), c.events);
  }
}

TEST_F(CustomLockItemsTest, SimpleTapStartsTheVideoAtOnceOrDenies) {
  for (bool ready : {true, false}) {
    SCOPED_TRACE(ready);
    FreshInstall();
    // Has to be set before One, which passes it to the network.
    adsFill = ready;
    One({.type = TypeOfLock::Simple, .kind = ItemShape::Currency});
    priced().ShowLockDialog();
    // Holds in both cases: the dialog has been opened and closed again within the tap, or was
    // never opened.
    EXPECT_FALSE(object("Canvas/SimpleDialog").activeSelf());
    VideoPlays();
    EXPECT_EQ(priced().available, ready);
    // The open-window clip is the trace left by the briefly opened dialog; a denied tap plays the
    // deny clip and nothing else.
    EXPECT_THAT(Played(), ready ? ElementsAre("open_window") : ElementsAre("deny"));
    EXPECT_EQ(sdk().EventTexts(),
              ready ? std::vector<std::string>{"AD_Skins"} : std::vector<std::string>{});
  }
}

TEST_F(CustomLockItemsTest, MarkersFollowTheKindAndTheState) {
  struct Case {
    TypeOfLock type;
    bool unlocked;
    bool useIcon;
    bool vip, popup, icon;
  };
  for (Case c : {Case{TypeOfLock::VIP, false, true, true, true, true},
                 // An unlocked VIP item leaves its button as it was (here: shown).
                 Case{TypeOfLock::VIP, true, true, true, true, true},
                 Case{TypeOfLock::Shop, false, false, false, false, false}}) {
    SCOPED_TRACE(static_cast<int>(c.type) * 10 + c.unlocked);
    FreshInstall();
    // Stored before the scene is built, so the item starts out unlocked.
    if (c.unlocked) store.SetInt("lockitem_2", 1);
    One({.type = c.type, .kind = ItemShape::Currency});
    priced().useCurrecnyIcon = c.useIcon;
    // The scene has already started with the default icon setting, so the markers are worked out
    // again after the change.
    priced().InitLockItem();
    EXPECT_TRUE(priced().isVIPItem == (c.type == TypeOfLock::VIP));
    EXPECT_EQ(object("Items/0_0/Vip").activeSelf(), c.vip);
    EXPECT_EQ(object("Items/0_0/Popup").activeSelf(), c.popup);
    EXPECT_EQ(object("Items/0_0/cc_LockUI/cc_CurrencyContainer/cc_CurrencyIcon").activeSelf(),
              c.icon);
    // The fixture does not set currencyIcon, so a filled reference shows that the search by path
    // worked.
    EXPECT_TRUE(priced().currencyIcon);
  }
  // Without the path the item simply has no icon.
  FreshInstall();
  One({.type = TypeOfLock::Shop, .kind = ItemShape::Currency});
  Destroy(object("Items/0_0/cc_LockUI/cc_CurrencyContainer/cc_CurrencyIcon"));
  Frames(1);
  // Emptying the reference forces a new search, which now finds nothing at the path.
  priced().currencyIcon = nullptr;
  priced().InitLockItem();
  EXPECT_FALSE(priced().currencyIcon);
}

// The lock disappears and the unlock is stored, yet neither the unlock listeners nor analytics
// hear of it.
TEST_F(CustomLockItemsTest, UnlockItemIsQuiet) {
  One({.type = TypeOfLock::VIP, .kind = ItemShape::Currency});
  int unlocks = 0;
  static const char key = 0;
  LockItem::OnLockItemUnlock.Subscribe(Delegate<void()>::Bind(&key, [&] { unlocks++; }));
  ASSERT_TRUE(object("Items/0_0/Lock").activeSelf());
  priced().UnlockItem();
  EXPECT_FALSE(object("Items/0_0/Lock").activeSelf());
  EXPECT_EQ(store.GetInt("lockitem_2"), 1);
  EXPECT_TRUE(priced().available);
  EXPECT_EQ(unlocks, 0);
  EXPECT_THAT(sdk().Events(), IsEmpty());
}

TEST_F(CustomLockItemsTest, ShowLockTextGoesThroughTheInformer) {
  // The informer is created during scene setup, so its Instance is there when the item asks for
  // it.
  One({.type = TypeOfLock::VIP, .kind = ItemShape::Currency}, 0, [](RewardedVideoController& c) {
    c.object().scene()->CreateObject("Informer").AddComponent<SimpleInformer>();
  });
  priced().ShowLockText();
  EXPECT_EQ(SimpleInformer::Instance->currentText, "Unlock in slotmachine");
}

}  // namespace
}  // namespace minihub
