// The dialog half of the economy controller, driven through the real ads facade and provider
// over the simulated network, so that "which handlers a video pays" is the facade's snapshot.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "economy/economy_fixture.h"
#include "economy/rewarded_video_controller.h"
#include "economy/time_based_item.h"

namespace minihub {
namespace {

using ::testing::ElementsAre;

// A chest that only counts how often it is paid.
class CountingChest : public TimeBasedItem {
 public:
  int paid = 0;
  void OnVideoShown() override { paid++; }
};

class LockDialogsTest : public EconomyTest {
 protected:
  // Two Simple items (one video each), one Shop item priced 100, a chest and reward dialogs.
  void BuildMenu() {
    withAds = true;
    Build({{{.type = TypeOfLock::Simple},
            {.type = TypeOfLock::Simple},
            {.type = TypeOfLock::Shop, .price = 100}}},
          [](RewardedVideoController& c) {
            Scene& s = *c.object().scene();
            SceneObject& canvas = *s.Find("Canvas");
            c.rewardDialogUI = s.CreateObject("RewardDialog", &canvas);
            c.rewardDialogUIFree = s.CreateObject("RewardDialogFree", &canvas);
            c.bonusDialogUI_Coin = s.CreateObject("BonusCoin", &canvas);
            c.bonusDialogUI_Crystal = s.CreateObject("BonusCrystal", &canvas);
            for (auto* d : {&c.rewardDialogUI, &c.rewardDialogUIFree, &c.bonusDialogUI_Coin,
                            &c.bonusDialogUI_Crystal})
              (*d)->SetActive(false);
            s.CreateObject("Chest").AddComponent<CountingChest>();
            WithSounds(c);
          });
    AdsReady();
  }
  CountingChest& chest() { return *object("Chest").GetComponent<CountingChest>(); }
  bool Active(const std::string& path) { return object(path).activeSelf(); }
};

TEST_F(LockDialogsTest, ShopDialogNeedsTheWholePrice) {
  struct Case {
    int32_t balance;
    bool shop;
  };
  for (Case c : {Case{100, true}, Case{99, false}}) {
    SCOPED_TRACE(c.balance);
    FreshInstall();
    store.SetInt("shopcurrency", c.balance);
    BuildMenu();
    item("0_2").ShowLockDialog();
    EXPECT_EQ(Active("Canvas/ShopDialog"), c.shop);
    EXPECT_EQ(Active("Canvas/NoMoneyDialog"), !c.shop);
  }
}

TEST_F(LockDialogsTest, AShopConfirmationThatBuysNothingChangesNothing) {
  store.SetInt("shopcurrency", 500);
  BuildMenu();
  item("0_2").ShowLockDialog();
  rvc().ShopLockDialogYes();
  EXPECT_EQ(rvc().currency, 400);
  EXPECT_THAT(Played(), ElementsAre("open_window", "spent_money", "success"));
  // A second tap in the same frame finds the item unlocked: no charge, no success, and a
  // chest's own video amount stays.
  rvc().videoRewardAmount = 5000;
  rvc().ShopLockDialogYes();
  EXPECT_EQ(rvc().currency, 400);
  EXPECT_EQ(rvc().videoRewardAmount, 5000);
  EXPECT_THAT(Played(), ElementsAre("open_window", "spent_money", "success"));
}

TEST_F(LockDialogsTest, OnlyTheItemWhoseDialogWasConfirmedCountsTheVideo) {
  BuildMenu();
  item("0_0").ShowLockDialog();
  rvc().CloseSimpleLockDialog();
  item("0_1").ShowLockDialog();
  EXPECT_TRUE(Active("Canvas/SimpleDialog"));
  rvc().SimpleLockDialogYes();
  VideoPlays();
  EXPECT_FALSE(item("0_0").available);
  EXPECT_TRUE(item("0_1").available);
  EXPECT_FALSE(store.HasKey("lockitem_2_CountAds"));  // never reached
  EXPECT_EQ(store.GetInt("lockitem_3_CountAds", -1), 0);
  // The ended video closed the dialogs and emptied the listeners.
  EXPECT_FALSE(Active("Canvas/SimpleDialog"));
  EXPECT_FALSE(AdsManager::OnRewardedVideoShown.HasSubscribers());
}

TEST_F(LockDialogsTest, ADismissedVideoPaysNothingAndClosesTheDialogs) {
  BuildMenu();
  item("0_0").ShowLockDialog();
  network->QueueEnding(AdEnding::Closed);
  rvc().SimpleLockDialogYes();
  VideoPlays();
  EXPECT_FALSE(item("0_0").available);
  EXPECT_FALSE(Active("Canvas/SimpleDialog"));
}

TEST_F(LockDialogsTest, AVideoConfirmedInARewardDialogUnlocksNoLockItem) {
  BuildMenu();
  item("0_0").ShowLockDialog();
  rvc().CloseSimpleLockDialog();
  rvc().SetTimeBasedItem(&chest(), false);
  rvc().ShowRewardDialog(TypeOfReward::Video, false);
  rvc().RewardDialogYes(false);
  VideoPlays();
  EXPECT_EQ(chest().paid, 1);
  EXPECT_FALSE(item("0_0").available);
  EXPECT_FALSE(Active("Canvas/RewardDialog"));
}

TEST_F(LockDialogsTest, AVideoConfirmedInALockDialogPaysNoTimeBasedReward) {
  BuildMenu();
  rvc().SetTimeBasedItem(&chest(), false);
  rvc().ShowRewardDialog(TypeOfReward::Video, false);
  rvc().CloseRewardDialog();
  rvc().SetTimeBasedItem(&chest(), false);  // current again, its dialog left open elsewhere
  item("0_0").ShowLockDialog();
  rvc().SimpleLockDialogYes();
  VideoPlays();
  EXPECT_TRUE(item("0_0").available);
  EXPECT_EQ(chest().paid, 0);
  EXPECT_FALSE(rvc().currentTimeBasedItem);
}

TEST_F(LockDialogsTest, AFreeRewardPaysAtOnceAndLeavesTheCurrentLockItem) {
  BuildMenu();
  item("0_0").ShowLockDialog();
  rvc().CloseSimpleLockDialog();
  rvc().SetTimeBasedItem(&chest(), false);
  rvc().ShowRewardDialog(TypeOfReward::Free, false);
  EXPECT_TRUE(Active("Canvas/RewardDialogFree"));
  EXPECT_EQ(label("Canvas/RewardFree").text, "+500");
  rvc().RewardDialogYesInspector();
  EXPECT_EQ(chest().paid, 1);
  EXPECT_FALSE(Active("Canvas/RewardDialogFree"));
  EXPECT_TRUE(rvc().currentLockItem == &item("0_0"));
  EXPECT_FALSE(rvc().currentTimeBasedItem);
  // Neither the item nor the chest waits for a video.
  EXPECT_FALSE(AdsManager::OnRewardedVideoShown.HasSubscribers());
}

TEST_F(LockDialogsTest, RewardDialogsByKind) {
  BuildMenu();
  struct Case {
    TypeOfReward type;
    const char* opens;  // nullptr: none
  };
  const char* dialogs[] = {"Canvas/RewardDialog", "Canvas/RewardDialogFree", "Canvas/BonusCoin",
                           "Canvas/BonusCrystal"};
  rvc().videoRewardAmount = 4000;
  for (Case c : {Case{TypeOfReward::Free, "Canvas/RewardDialogFree"},
                 Case{TypeOfReward::Video, "Canvas/RewardDialog"},
                 Case{TypeOfReward::Bonus_Coin, "Canvas/BonusCoin"},
                 Case{TypeOfReward::Bonus_Crystal, "Canvas/BonusCrystal"},
                 Case{TypeOfReward::VipPoint, nullptr}}) {
    SCOPED_TRACE(static_cast<int>(c.type));
    rvc().ShowRewardDialog(c.type, false);
    EXPECT_EQ(rvc().currentRewardType, c.type);
    for (const char* d : dialogs) EXPECT_EQ(Active(d), c.opens && std::string(d) == c.opens) << d;
    rvc().CloseRewardDialog();
  }
  EXPECT_EQ(label("Canvas/Reward").text, "+4,000");
  // Only the kind changes.
  rvc().ShowRewardDialog(TypeOfReward::Video, true);
  for (const char* d : dialogs) EXPECT_FALSE(Active(d)) << d;
  // With no time-based reward current, a confirmation does nothing.
  item("0_0").ShowLockDialog();
  rvc().RewardDialogYes(false);
  EXPECT_TRUE(rvc().currentLockItem == &item("0_0"));
  EXPECT_EQ(AdsManager::OnRewardedVideoShown.Snapshot()->size(), 2u);
}

TEST_F(LockDialogsTest, BonusConfirmationKeepsTheRewardSubscribed) {
  BuildMenu();
  rvc().SetTimeBasedItem(&chest(), false);
  rvc().ShowRewardDialog(TypeOfReward::Bonus_Coin, false);
  rvc().RewardDialogYes(false);
  EXPECT_EQ(chest().paid, 0);
  EXPECT_EQ(AdsManager::OnRewardedVideoShown.Snapshot()->size(), 1u);
  // Setting the same reward again replaces its subscription instead of adding one.
  rvc().SetTimeBasedItem(&chest(), false);
  EXPECT_EQ(AdsManager::OnRewardedVideoShown.Snapshot()->size(), 1u);
}

}  // namespace
}  // namespace minihub
