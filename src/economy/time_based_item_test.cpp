// Time-based rewards over the real controller, ads facade and simulated network, with the wall
// clock moved by hand (it stands still while frames run).
#include "economy/time_based_item.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "economy/economy_fixture.h"
#include "economy/packed_date.h"

namespace minihub {
namespace {

using std::chrono::seconds;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Counts the moments its wait ends.
class ObservedChest : public TimeBasedItem {
 public:
  // Goes up once per finished wait, whether scene start or a later frame notices the end.
  int started = 0;
  void OnItemStartAvailable() override { started++; }
};

// The defaults describe a free menu chest with a one-hour wait, so a test names only the fields it
// cares about.
struct ChestShape {
  TypeOfReward type = TypeOfReward::Free;
  bool isShowWindowDialog = true;
  bool isInInappShop = false;
  int32_t customReward = 0;
  float wait = 3600;
};

class TimeBasedItemTest : public EconomyTest {
 protected:
  // A menu with the reward dialogs and chests "Chests/<i>" (item index i), each with an
  // "Indicator" image, an "Effect" object and a "Timer" label.
  void BuildChests(const std::vector<ChestShape>& chests) {
    withAds = true;
    // The list is captured by value because the lambda is kept in a member and must not refer to
    // this function's parameter.
    addToScene = [chests](Scene& s, RewardedVideoController& c) {
      SceneObject& canvas = *s.Find("Canvas");
      c.rewardDialogUI = s.CreateObject("RewardDialog", &canvas);
      c.rewardDialogUIFree = s.CreateObject("RewardDialogFree", &canvas);
      c.bonusDialogUI_Coin = s.CreateObject("BonusCoin", &canvas);
      c.bonusDialogUI_Crystal = s.CreateObject("BonusCrystal", &canvas);
      // All four dialogs start hidden, so an active one later on means that a tap opened it.
      for (auto* d : {&c.rewardDialogUI, &c.rewardDialogUIFree, &c.bonusDialogUI_Coin,
                      &c.bonusDialogUI_Crystal})
        (*d)->SetActive(false);
      WithSounds(c);
      SceneObject& root = s.CreateObject("Chests");
      for (size_t i = 0; i < chests.size(); i++) {
        // The object's name and its itemIndex are the same number, which lets the helpers below
        // use one index for both the scene path and the stored key.
        SceneObject& o = s.CreateObject(std::to_string(i), &root);
        Image& indicator = s.CreateObject("Indicator", &o).AddComponent<Image>();
        SceneObject& effect = s.CreateObject("Effect", &o);
        Label& timer = s.CreateObject("Timer", &o).AddComponent<Label>();
        const ChestShape& shape = chests[i];
        o.AddComponent<ObservedChest>([&](ObservedChest& chest) {
          chest.itemIndex = static_cast<int32_t>(i);
          chest.rewardType = shape.type;
          chest.isShowWindowDialog = shape.isShowWindowDialog;
          chest.isInInappShop = shape.isInInappShop;
          chest.customReward = shape.customReward;
          chest.timeBetweenOperations = shape.wait;
          chest.timeIndicator = indicator;
          chest.availableEffect = effect;
          chest.timerLabel = timer;
        });
      }
    };
    // Written before Build so that the controller starts with it; the currency totals in the tests
    // count up from this 1000.
    store.SetInt("shopcurrency", 1000);
    Build({});
    AdsReady();
  }
  // Dereferences the lookup without a check, so it only fits scenes made by BuildChests with an
  // index that exists.
  ObservedChest& chest(int i = 0) {
    return *object("Chests/" + std::to_string(i)).GetComponent<ObservedChest>();
  }
  std::string Timer(int i = 0) { return label("Chests/" + std::to_string(i) + "/Timer").text; }
  float Fill(int i = 0) {
    return object("Chests/" + std::to_string(i) + "/Indicator").GetComponent<Image>()->fillAmount();
  }
  bool Effect(int i = 0) { return object("Chests/" + std::to_string(i) + "/Effect").activeSelf(); }
  bool Active(const std::string& path) { return object(path).activeSelf(); }
  // A claim `ago` before now, stored as the app stores it.
  void StoreClaim(int index, seconds ago) {
    // A negative `ago` places the claim in the future. Call this before BuildChests, since the
    // chest reads its key at scene start.
    const LocalDateTime at = LocalNow(clock) - ago;
    store.SetString("timebaseditem_" + std::to_string(index), PackedDateText(at, clock.Zone()));
  }
  // The clock moves first and the frame follows, so UpdateIndicator sees the new time before the
  // test checks anything.
  void Wall(seconds by) {
    clock.Advance(by);
    Frames(1);
  }
};

TEST_F(TimeBasedItemTest, AFreshInstallWaitsTheWholeTimeWhileTheSceneStaysOpen) {
  BuildChests({{}});
  Frames(1);
  EXPECT_FALSE(chest().available);
  // No time has passed on the wall clock, so the frame leaves the full 3600 seconds to go.
  EXPECT_EQ(Timer(), "60m:00s");
  Wall(seconds(1));
  EXPECT_EQ(Timer(), "59m:59s");
  EXPECT_FLOAT_EQ(Fill(), 1.0f / 3600);
  EXPECT_FALSE(Effect());
  // Together with the first second this makes 3599 of 3600, the last moment at which the chest
  // must still wait.
  Wall(seconds(3598));
  EXPECT_EQ(Timer(), "0m:01s");
  EXPECT_EQ(chest().started, 0);
  Wall(seconds(1));
  EXPECT_TRUE(chest().available);
  EXPECT_TRUE(Effect());
  EXPECT_EQ(Timer(), "GET MONEY!");
  EXPECT_EQ(Fill(), 1);
  EXPECT_EQ(chest().started, 1);
  // Nothing was stored, so a restart starts the hour again.
  EXPECT_FALSE(store.HasKey("timebaseditem_0"));
  // The finished wait above was never claimed, and only a payout writes the key, so the new scene
  // has no claim to continue from.
  Restart();
  BuildChests({{}});
  Frames(1);
  EXPECT_FALSE(chest().available);
  EXPECT_EQ(Timer(), "60m:00s");
}

TEST_F(TimeBasedItemTest, AStoredClaimDecidesTheStateAtSceneStart) {
  struct Case {
    const char* what;
    seconds ago;
    bool available;
    const char* timer;  // after the first frame
    float fill;
  };
  const Case cases[] = {
      {"half a minute to go", seconds(3570), false, "0m:30s", 3570.0f / 3600},
      {"exactly the wait", seconds(3600), true, "GET MONEY!", 1},
      {"long ago", seconds(86400 * 400), true, "GET MONEY!", 1},
      // The clock was moved back past the claim: the wait grows beyond the full time.
      {"claim in the future", seconds(-1800), false, "1h:30m", 0},
  };
  for (const Case& c : cases) {
    // Names the failing row in the output, as all rows share the same checks.
    SCOPED_TRACE(c.what);
    FreshInstall();
    StoreClaim(0, c.ago);
    BuildChests({{}});
    EXPECT_EQ(chest().available, c.available);
    // Scene start itself writes only 0 or 1; a part such as 3570/3600 comes from UpdateIndicator.
    // The future claim gives a ratio of -1800/3600, which must read back as 0.
    EXPECT_FLOAT_EQ(Fill(), c.fill);
    EXPECT_EQ(Effect(), c.available);
    EXPECT_EQ(chest().started, c.available ? 1 : 0);
    Frames(1);
    // The future claim shows 3600 + 1800 = 5400 seconds, hence an hour and a half.
    EXPECT_EQ(Timer(), c.timer);
  }
}

TEST_F(TimeBasedItemTest, AClaimStoresItsInstantAndTheWaitContinuesAcrossARestart) {
  // Two hours against a one-hour wait: the chest is ready, and the tap below has an older claim to
  // replace.
  StoreClaim(0, seconds(7200));
  BuildChests({{.type = TypeOfReward::Free}});
  Frames(1);
  ASSERT_TRUE(chest().available);
  // A free chest pays within this call, so the stored text can be checked straight away without a
  // video.
  chest().ShowUserDialog();
  // 2024-01-15 12:00 local in UTC+2: the instant 10:00 UTC.
  EXPECT_EQ(store.GetString("timebaseditem_0", ""), "-8584962940854775808");
  EXPECT_FALSE(chest().available);
  Wall(seconds(1800));
  EXPECT_EQ(Timer(), "30m:00s");
  Restart();
  // Moves the clock without a frame, so these 900 seconds pass while no scene is running. With the
  // 1800 before the restart, 2700 of 3600 are done: a fill of 0.75 and 15 minutes left.
  clock.Advance(seconds(900));
  BuildChests({{.type = TypeOfReward::Free}});
  Frames(1);
  EXPECT_FALSE(chest().available);
  EXPECT_EQ(Timer(), "15m:00s");
  EXPECT_FLOAT_EQ(Fill(), 0.75f);
  Wall(seconds(900));
  EXPECT_TRUE(chest().available);
}

TEST_F(TimeBasedItemTest, TheStoredInstantReadsInTheZoneOfTheNextStart) {
  // Claimed ten minutes ago in UTC+2; the device has moved to UTC-5 since. Read as a bare
  // reading, the claim would lie seven hours back and the chest would be available.
  StoreClaim(0, seconds(600));
  // The zone changes after the claim was packed under the old one and before the scene reads it
  // back.
  clock.SetZone(std::make_shared<FixedOffsetZone>(std::chrono::minutes(-300)));
  BuildChests({{.type = TypeOfReward::Free}});
  Frames(1);
  // The claim is now expressed in the new zone's local time and still lies 600 seconds back, which
  // leaves 3000 seconds, or 50 minutes.
  EXPECT_EQ(chest().oldDate, LocalNow(clock) - seconds(600));
  EXPECT_FALSE(chest().available);
  EXPECT_EQ(Timer(), "50m:00s");
}

// What a tap on an available chest does, and what its video pays when it is watched.
TEST_F(TimeBasedItemTest, EachKindOfRewardByItsRoad) {
  // What the player does after the tap: nothing more, confirm the open reward dialog, or start the
  // video from a bonus dialog.
  enum Then { Nothing, Confirm, WatchBonusVideo };
  struct Case {
    const char* what;
    ChestShape chest;
    const char* dialogAfterTap;  // nullptr: none open
    Then then;
    // The amount added to the starting 1000. It is 0 for the bonus kinds, because OnVideoShown
    // adds currency for Free and Video only.
    int32_t paid;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {"free: pays at the tap",
       {.type = TypeOfReward::Free},
       nullptr,
       Nothing,
       500,
       {"Free_Chest"}},
      {"video, asked first",
       {.type = TypeOfReward::Video},
       "Canvas/RewardDialog",
       Confirm,
       2000,
       {"AD_ChestCoin"}},
      {"video at the tap",
       {.type = TypeOfReward::Video, .isShowWindowDialog = false},
       nullptr,
       Nothing,
       2000,
       {"AD_ChestCoin"}},
      {"shop offer",
       {.type = TypeOfReward::Video, .isShowWindowDialog = false, .isInInappShop = true},
       nullptr,
       Nothing,
       2000,
       {"AD_ShopCoin"}},
      {"coin bonus",
       {.type = TypeOfReward::Bonus_Coin},
       "Canvas/BonusCoin",
       WatchBonusVideo,
       0,
       {"AD_SlimeX2Coins"}},
      {"crystal bonus",
       {.type = TypeOfReward::Bonus_Crystal},
       "Canvas/BonusCrystal",
       WatchBonusVideo,
       0,
       {"AD_SlimeX2Crystals"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FreshInstall();
    // Exactly the default wait, so the chest is available as soon as the scene starts.
    StoreClaim(0, seconds(3600));
    BuildChests({c.chest});
    // Drops whatever was sent while the scene was built, as the comparison below is with the
    // complete list of events.
    sdk().ClearEvents();
    chest().ShowUserDialog();
    // At most the expected dialog may be open. The null test comes first in the condition, so the
    // string is never compared with a null pointer.
    for (const char* d : {"Canvas/RewardDialog", "Canvas/RewardDialogFree", "Canvas/BonusCoin",
                          "Canvas/BonusCrystal"})
      EXPECT_EQ(Active(d), c.dialogAfterTap && std::string(d) == c.dialogAfterTap) << d;
    if (c.then == Confirm) rvc().RewardDialogYesInspector();
    if (c.then == WatchBonusVideo) rvc().ShowVideoBanner();
    // Runs for the free chest too, whose total must stay at 1500: nothing pays it a second time.
    VideoPlays();
    EXPECT_EQ(rvc().currency, 1000 + c.paid);
    EXPECT_FALSE(chest().available);
    EXPECT_FALSE(Effect());
    EXPECT_TRUE(store.HasKey("timebaseditem_0"));
    EXPECT_EQ(sdk().EventTexts(), c.events);
    EXPECT_THAT(Played(), Contains("open_window"));
    // The sound is checked only for rows that add currency; the bonus rows make no statement about
    // it.
    if (c.paid > 0) {
      EXPECT_THAT(Played(), Contains("add_reward"));
    }
    // Every dialog is closed once the reward is paid.
    EXPECT_FALSE(Active("Canvas/RewardDialog") || Active("Canvas/RewardDialogFree") ||
                 Active("Canvas/BonusCoin") || Active("Canvas/BonusCrystal"));
  }
}

// ShowUserDialog has no subscribing branch for this kind, so the video that plays afterwards finds
// no item to pay.
TEST_F(TimeBasedItemTest, AVipPointChestOpensNothingAndPaysNothing) {
  StoreClaim(0, seconds(3600));
  BuildChests({{.type = TypeOfReward::VipPoint}});
  chest().ShowUserDialog();
  VideoPlays();
  EXPECT_TRUE(chest().available);
  EXPECT_FALSE(rvc().currentTimeBasedItem);
  EXPECT_EQ(rvc().currency, 1000);
  // Paid by hand, it still restarts its wait, and sends nothing.
  chest().OnVideoShown();
  EXPECT_FALSE(chest().available);
  EXPECT_THAT(sdk().EventTexts(), IsEmpty());
}

// Nothing is stored, so the chest has just begun to wait. The exact match on the sounds also rules
// out the one for an opening window.
TEST_F(TimeBasedItemTest, AWaitingChestPlaysTheDenySoundAndOpensNothing) {
  BuildChests({{.type = TypeOfReward::Video}});
  Frames(1);
  chest().ShowUserDialog();
  EXPECT_THAT(Played(), ElementsAre("deny"));
  EXPECT_FALSE(Active("Canvas/RewardDialog"));
  EXPECT_FALSE(rvc().currentTimeBasedItem);
}

TEST_F(TimeBasedItemTest, ADismissedVideoPaysNothingAndLeavesTheChestAvailable) {
  StoreClaim(0, seconds(3600));
  // Kept for comparison: a payout would overwrite the stored claim, so an unchanged text shows
  // that the wait was not restarted.
  const std::string claim = store.GetString("timebaseditem_0", "");
  BuildChests({{.type = TypeOfReward::Video, .isShowWindowDialog = false}});
  // Applies to the first video only; the second one below plays to its reward and brings 1000 +
  // 2000.
  network->QueueEnding(AdEnding::Closed);
  chest().ShowUserDialog();
  VideoPlays();
  EXPECT_EQ(rvc().currency, 1000);
  EXPECT_TRUE(chest().available);
  EXPECT_TRUE(Effect());
  EXPECT_EQ(store.GetString("timebaseditem_0", ""), claim);
  // The next video pays.
  chest().ShowUserDialog();
  VideoPlays();
  EXPECT_EQ(rvc().currency, 3000);
}

// Chest 1 has no custom amount, so its tap leaves the controller's value as chest 0 set it. It
// shows 5,000 until CheckForVideoRewardIncrease brings back 2,000.
TEST_F(TimeBasedItemTest, ACustomRewardHoldsForLaterVideoRewardsUntilTheControllerResetsIt) {
  StoreClaim(0, seconds(3600));
  StoreClaim(1, seconds(3600));
  BuildChests({{.type = TypeOfReward::Video, .customReward = 5000}, {.type = TypeOfReward::Video}});
  chest(0).ShowUserDialog();
  EXPECT_EQ(label("Canvas/Reward").text, "+5,000");
  rvc().RewardDialogYesInspector();
  VideoPlays();
  EXPECT_EQ(rvc().currency, 6000);
  chest(1).ShowUserDialog();
  EXPECT_EQ(label("Canvas/Reward").text, "+5,000");
  // Closed without confirming, so chest 1 is not paid and can be tapped again.
  rvc().CloseRewardDialog();
  rvc().CheckForVideoRewardIncrease();
  chest(1).ShowUserDialog();
  EXPECT_EQ(label("Canvas/Reward").text, "+2,000");
}

TEST_F(TimeBasedItemTest, OnePayoutPerFrameAndNoneForADestroyedChest) {
  StoreClaim(0, seconds(3600));
  StoreClaim(1, seconds(3600));
  BuildChests({{.type = TypeOfReward::Video}, {.type = TypeOfReward::Video}});
  // Calls the payout directly. OnVideoShown doesn't look at available, so only the frame rule
  // stops the second call: 1000 + 2000 once, then another 2000 after the next frame.
  chest(0).OnVideoShown();
  chest(0).OnVideoShown();
  EXPECT_EQ(rvc().currency, 3000);
  EXPECT_THAT(sdk().EventTexts(), ElementsAre("AD_ChestCoin"));
  Frames(1);
  chest(0).OnVideoShown();
  EXPECT_EQ(rvc().currency, 5000);
  // The controller may still hold a handler of a chest whose object is gone.
  chest(1).ShowUserDialog();
  // Taken before Destroy, because the lookup by path needs the object. This chest has had no
  // payout of its own, so the frame rule can't be what stops the call below; the IsLive check is.
  TimeBasedItem& gone = chest(1);
  Destroy(object("Chests/1"));
  gone.OnVideoShown();
  rvc().RewardDialogYesInspector();
  VideoPlays();
  EXPECT_EQ(rvc().currency, 5000);
}

TEST_F(TimeBasedItemTest, PayoutsInConsecutiveFramesBothCountAfterDaysOfPlay) {
  StoreClaim(0, seconds(3600));
  BuildChests({{.type = TypeOfReward::Video}});
  // Near 2^20 seconds a float moves in steps of 0.125, so adding 1/60 (about 0.017) rounds back to
  // the same value. A rule that compared float times would take the two frames below for one.
  Frames(1, 1 << 20);  // about twelve days: a 1/60 s frame no longer moves the float time
  Frames(1);
  const int32_t before = rvc().currency;
  chest(0).OnVideoShown();
  // Measured instead of assumed, so the final check needs only that both payouts are equal.
  const int32_t payout = rvc().currency - before;
  EXPECT_GT(payout, 0);
  Frames(1);
  chest(0).OnVideoShown();
  EXPECT_EQ(rvc().currency, before + 2 * payout);
}

TEST_F(TimeBasedItemTest, AStoredTextThatIsNoDateMakesTheChestAvailableAndIsKept) {
  // The last text consists of digits alone and must still be refused: being a number is not enough
  // to be a date.
  for (const char* text : {"yesterday", "", "9223372036854775807"}) {
    SCOPED_TRACE(text);
    FreshInstall();
    store.SetString("timebaseditem_0", text);
    BuildChests({{}});
    EXPECT_TRUE(chest().available);
    EXPECT_EQ(chest().oldDate, kZeroDate);
    EXPECT_TRUE(log.Contains("TimeBasedItem timebaseditem_0: the stored claim time \"" +
                             std::string(text) +
                             "\" is no date; the reward counts as claimed in year 1"));
    // Loading must not repair the key; only a payout replaces it. The default differs from the
    // texts above, so a removed key would show.
    EXPECT_EQ(store.GetString("timebaseditem_0", "?"), text);
  }
}

TEST_F(TimeBasedItemTest, WithoutAControllerTheChestLogsAndATapDoesNothing) {
  // Text that is no date makes the chest available at once, so the tap gets past the waiting
  // branch and reaches the check for a missing controller.
  store.SetString("timebaseditem_0", "junk");
  BuildScene([](Scene& s) {
    // No indicator, effect or label is assigned either, so the same run covers the empty
    // references in the display methods.
    s.CreateObject("Chest").AddComponent<TimeBasedItem>(
        [](TimeBasedItem& c) { c.rewardType = TypeOfReward::Free; });
  });
  Frames(1);
  EXPECT_TRUE(log.Contains("RewardedVideoController not found!"));
  TimeBasedItem& chest = *object("Chest").GetComponent<TimeBasedItem>();
  ASSERT_TRUE(chest.available);
  chest.ShowUserDialog();
  EXPECT_TRUE(chest.available);
  // An unchanged text shows that the tap reached no payout, since UpdateLastTime would have
  // replaced it.
  EXPECT_EQ(store.GetString("timebaseditem_0", ""), "junk");
}

}  // namespace
}  // namespace minihub
