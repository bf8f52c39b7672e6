// A player action that writes several keys leaves them in agreement at every moment a killed
// process could stop it: the store's durable state after each single write is checked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy/economy_fixture.h"
#include "economy/packed_date.h"
#include "economy/time_based_item.h"

namespace minihub {
namespace {

// What the store would hold if the process were killed after each write.
class KillPoints {
 public:
  // Copies the durable state through the store's write hook. Create it after Build, so that set-up
  // writes stay out of the list; the store must outlive it.
  explicit KillPoints(MemoryStore& store) : store_(store) {
    store_.onWrite = [this] { states.push_back(store_.Durable()); };
  }
  // The hook's lambda holds this object, so it has to be removed before the object is gone.
  ~KillPoints() { store_.onWrite = nullptr; }
  std::vector<MemoryStore> states;

 private:
  MemoryStore& store_;
};

class StoreAtomicityTest : public EconomyTest {};

TEST_F(StoreAtomicityTest, ACoinPurchaseNeverLeavesCoinsSpentForALockedItem) {
  store.SetInt("shopcurrency", 250);
  Build({{ItemShape{.type = TypeOfLock::Shop, .price = 100}}}, WithSounds);
  Frames(1);
  const std::string key = item("0_0").prefKey;
  KillPoints kills(store);
  item("0_0").ShowLockDialog();
  rvc().ShopLockDialogYes();
  ASSERT_EQ(store.GetInt(key), 1);
  // On an empty list the loop below would pass without checking anything.
  ASSERT_FALSE(kills.states.empty());
  for (const MemoryStore& after : kills.states) {
    // 250 - 100 = 150 marks the coins as spent. From then on both the unlock key and the by-user
    // key must be 1; in earlier states neither may be.
    const bool spent = after.GetInt("shopcurrency") == 150;
    EXPECT_EQ(after.GetInt(key) == 1, spent);
    EXPECT_EQ(after.GetInt(key + "_ByUser") == 1, spent);
  }
}

TEST_F(StoreAtomicityTest, TheLastVideoOfAVideoCountItemUnlocksItTogetherWithItsCount) {
  withAds = true;
  Build({{ItemShape{.type = TypeOfLock::Simple,
                    .startCountAds = 1,
                    .kind = ItemShape::VideoCount,
                    .videosToUnlock = 1}}},
        WithSounds);
  AdsReady();
  LockItem& it = item("0_0");
  const std::string key = it.prefKey;
  const std::string countKey = "VideosLeft_ForItem" + std::to_string(it.itemIndex);
  KillPoints kills(store);
  it.ShowLockDialog();
  rvc().SimpleLockDialogYes();
  VideoPlays();
  ASSERT_EQ(store.GetInt(key), 1);
  for (const MemoryStore& after : kills.states) {
    if (!after.HasKey(countKey) && !after.HasKey(key)) continue;  // before the video paid
    // A missing count reads as 1, the one video still needed, so a state with the item unlocked
    // but its count not yet written fails too.
    EXPECT_EQ(after.GetInt(key) == 1, after.GetInt(countKey, 1) == 0);
  }
}

TEST_F(StoreAtomicityTest, AChestsPayoutAndItsClaimTimeAreKeptTogether) {
  addToScene = [](Scene& s, RewardedVideoController& c) {
    SceneObject& canvas = *s.Find("Canvas");
    c.rewardDialogUI = s.CreateObject("RewardDialog", &canvas);
    c.rewardDialogUIFree = s.CreateObject("RewardDialogFree", &canvas);
    c.rewardDialogUI->SetActive(false);
    c.rewardDialogUIFree->SetActive(false);
    s.CreateObject("Chest").AddComponent<TimeBasedItem>([](TimeBasedItem& chest) {
      chest.itemIndex = 0;
      chest.rewardType = TypeOfReward::Free;
      chest.timeBetweenOperations = 60;
    });
  };
  store.SetInt("shopcurrency", 10);
  // Claimed two hours ago: 7200 seconds against a wait of 60, so the chest is available once its
  // scene has started.
  store.SetString("timebaseditem_0",
                  PackedDateText(LocalNow(clock) - std::chrono::hours(2), clock.Zone()));
  const std::string claimedBefore = store.GetString("timebaseditem_0");
  Build({}, WithSounds);
  Frames(1);
  TimeBasedItem& chest = *object("Chest").GetComponent<TimeBasedItem>();
  ASSERT_TRUE(chest.available);
  KillPoints kills(store);
  // A free chest pays within this call, with no video in between.
  chest.ShowUserDialog();
  ASSERT_GT(store.GetInt("shopcurrency"), 10);
  for (const MemoryStore& after : kills.states) {
    // Coins and claim time must change in the same durable state. New coins with the old time
    // would let the chest pay again after a restart; a new time with the old coins would lose the
    // payout.
    EXPECT_EQ(after.GetInt("shopcurrency") > 10,
              after.GetString("timebaseditem_0") != claimedBefore);
  }
}

}  // namespace
}  // namespace minihub
