/*
 * Exercises the menu's coin and reward controller from the outside: item numbering and prices, the
 * stored balance, the counting display, the dialogs and the sounds. A test typically puts values
 * in the store, calls Build with item shapes and a callback that sets the controller's fields,
 * then drives it through its methods, raised ad events or Frames. Results are read back from the
 * controller, the store, label texts, the error log and the list of played sounds. What creation
 * should see, such as a stored balance, must be in place before Build, because the balance and the
 * starting amounts are taken there. The scene start comes later, with the first frame, so tests
 * that depend on it advance a frame first.
 */
#include "economy/rewarded_video_controller.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

#include "ads/ads_manager.h"
#include "economy/economy_fixture.h"
#include "platform/engine/text.h"
#include "platform/media/audio_mixer.h"

namespace minihub {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Adds a log of balance changes to the economy fixture. A test that wants it calls RecordChanges
// itself, at the point from which changes should count.
class RewardedVideoControllerTest : public EconomyTest {
 protected:
  // Signed amounts as passed to AddCurrency, oldest first; a spend of 300 appears as -300.
  std::vector<int32_t> changes;
  void RecordChanges() {
    // The address of this static serves as the delegate's key. Tests that subscribe a second
    // handler to the same event declare a static of their own, so the two keys differ.
    static const char key = 0;
    RewardedVideoController::OnCurrencyChange.Subscribe(
        Delegate<void(int32_t)>::Bind(&key, [this](int32_t v) { changes.push_back(v); }));
  }
};

TEST_F(RewardedVideoControllerTest, WorkedExampleNumbersAndPricesTheItems) {
  using T = TypeOfLock;
  // Seven entries match the seven values of the default multiplier table, which puts this category
  // on the other side of the numbering rule from the three-entry one before it.
  std::vector<ItemShape> second(7, ItemShape{.type = T::Simple});
  Build({{{.type = T::Shop}, {.type = T::Simple}, {.type = T::Shop}}, second},
        [](RewardedVideoController& c) { c.autogenerateShopPrices = true; });

  // Category 0 has 3 entries against 7 table values, so it numbers from 100 * 0 + 2 and its items
  // get 2, 3 and 4. The simple item in the middle uses up number 3 although it gets no generated
  // price.
  EXPECT_EQ(item("0_0").itemIndex, 2);
  EXPECT_EQ(item("0_1").itemIndex, 3);
  EXPECT_EQ(item("0_2").itemIndex, 4);
  EXPECT_EQ(item("0_0").price, 2500);
  EXPECT_EQ(item("0_1").price, 100);  // not a shop item: left as configured
  EXPECT_EQ(item("0_2").price, 4750);
  // A generated price must land both in the item and in its list entry, so the same two numbers
  // are expected again here.
  const auto& entries = rvc().lockItems[0].listItems;
  EXPECT_EQ(entries[0].price, 2500);
  EXPECT_EQ(entries[2].price, 4750);
  EXPECT_FLOAT_EQ(entries[2].multiplier, 1.25f);
  // Seven entries are not fewer than seven table values, so this category starts at 100 * 1 + 1 =
  // 101 and ends at 107.
  for (int j = 0; j < 7; j++) EXPECT_EQ(item("1_" + std::to_string(j)).itemIndex, 101 + j);
  // Numbering initialised the item before its price was generated; the enable after creation
  // draws it again.
  EXPECT_EQ(label("Items/0_0/PriceBox/Price").text, "2,500");
  EXPECT_THAT(log.Texts(LogLevel::Error), IsEmpty());
}

// Covers a category that outgrows the table: eight entries against seven values. Its eighth item
// is still numbered and priced, and the surplus is logged once for the category, by its zero-based
// position.
TEST_F(RewardedVideoControllerTest, CategoriesLongerThanTheTableNumberFromOneAndReportTheSurplus) {
  std::vector<ItemShape> eight(8, ItemShape{.type = TypeOfLock::Shop});
  Build({{{.type = TypeOfLock::Shop}}, eight}, [](RewardedVideoController& c) {
    c.autogenerateShopPrices = true;
    c.dontUseMultipliers = true;
  });
  EXPECT_EQ(item("0_0").itemIndex, 2);
  EXPECT_EQ(item("1_0").itemIndex, 101);
  EXPECT_EQ(item("1_7").itemIndex, 108);
  const auto& entries = rvc().lockItems[1].listItems;
  EXPECT_FALSE(entries[0].useMultiplier);
  EXPECT_EQ(entries[7].multiplier, 0);  // kept
  // Without multipliers: 500 * (n - 1) + n * 1000 for n = 1..8.
  EXPECT_EQ(entries[0].price, 1000);
  // For n = 8 the sum is 500 * 7 + 8 * 1000 = 11500. The price follows the position from 1 to 8
  // here, not the item index of 108.
  EXPECT_EQ(entries[7].price, 11500);
  EXPECT_THAT(log.Texts(LogLevel::Error),
              ElementsAre("LockItems array length more than ItemsRewardMultiplier array length!! "
                          "LockItems array #1"));
}

TEST_F(RewardedVideoControllerTest, NumberingIsSkippedOrReportedEmpty) {
  Build({{{.type = TypeOfLock::Shop}}}, [](RewardedVideoController& c) { c.noLockItems = true; });
  // With noLockItems set the numbering pass leaves the item alone, so its index stays 0.
  EXPECT_EQ(item("0_0").itemIndex, 0);

  Restart();
  // An empty item list is reported but does not stop creation: both reward labels are still
  // filled, with a plus sign and grouped digits.
  Build({}, [](RewardedVideoController& c) { c.videoRewardAmount = 3000; });
  EXPECT_THAT(log.Texts(LogLevel::Error), ElementsAre("Lock items array is empty!"));
  EXPECT_EQ(label("Canvas/Reward").text, "+3,000");
  EXPECT_EQ(label("Canvas/RewardFree").text, "+500");
}

// Shows which starting grant applies, if any. Both grants go through the change event, but only
// the debug one is heard. The configured currency of 250 is kept as startCurrency in each case,
// while the balance itself comes from the store or a grant; in the last row it is therefore 0, not
// 250.
TEST_F(RewardedVideoControllerTest, FirstRunBalance) {
  struct Case {
    bool useCustomCurrency, debug;
    // Presence of the key, not its value, blocks the custom grant, so a player who has spent
    // everything does not get it again.
    bool stored;  // a balance of 0 is already stored
    int32_t balance;
    std::vector<int32_t> changes;
    std::vector<std::string> sounds;
  };
  const Case cases[] = {
      {true, false, false, 250, {250}, {}},
      {false, true, false, 100000, {100000}, {"add_reward"}},
      {true, true, false, 100000, {100000}, {"add_reward"}},  // the grant writes the key first
      {true, false, true, 0, {}, {}},                         // second run: the key exists
      {false, false, false, 0, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.useCustomCurrency << c.debug << c.stored);
    FreshInstall();
    if (c.stored) store.SetInt("shopcurrency", 0);
    changes.clear();
    // Must come before Build, since the grants are raised during creation and a later subscriber
    // would miss them.
    RecordChanges();
    Build({}, [&](RewardedVideoController& rvc) {
      WithSounds(rvc);
      rvc.useCustomCurrency = c.useCustomCurrency;
      rvc.debug = c.debug;
      rvc.currency = 250;
    });
    EXPECT_EQ(rvc().currency, c.balance);
    EXPECT_EQ(rvc().startCurrency, 250);
    EXPECT_EQ(store.HasKey("shopcurrency"), c.stored || !c.changes.empty());
    EXPECT_EQ(store.GetInt("shopcurrency"), c.balance);
    EXPECT_EQ(changes, c.changes);
    EXPECT_EQ(label("Canvas/Coins").text, GroupedIntText(c.balance));
    EXPECT_EQ(Played(), c.sounds);
  }
}

// The display starts at the stored balance instead of counting up from zero. 12345678 lies below
// 2^24 = 16777216, so the float that holds the displayed value represents it exactly.
TEST_F(RewardedVideoControllerTest, StoredBalanceIsReadAtCreation) {
  store.SetInt("shopcurrency", 12345678);
  Build({});
  EXPECT_EQ(rvc().currency, 12345678);
  EXPECT_FLOAT_EQ(rvc().showedCurrencyValue, 12345678.0f);
  EXPECT_EQ(label("Canvas/Coins").text, "12,345,678");
}

TEST_F(RewardedVideoControllerTest, AddCurrencyRaisesFirstStoresAndReturnsTheValue) {
  store.SetInt("shopcurrency", 1000);
  Build({}, WithSounds);
  RecordChanges();
  int32_t balanceSeenByHandler = -1;
  static const char key = 0;
  RewardedVideoController::OnCurrencyChange.Subscribe(
      Delegate<void(int32_t)>::Bind(&key, [&](int32_t) { balanceSeenByHandler = rvc().currency; }));
  // The balance goes from 1000 to 700, yet a handler still reads 1000 and must add the amount
  // itself to know the result. The counting speed becomes the size of the change, 300.
  EXPECT_EQ(rvc().AddCurrency(-300, true, false), -300);
  EXPECT_EQ(changes, std::vector<int32_t>{-300});
  EXPECT_EQ(balanceSeenByHandler, 1000);
  EXPECT_EQ(rvc().currency, 700);
  EXPECT_EQ(store.GetInt("shopcurrency"), 700);
  EXPECT_FLOAT_EQ(rvc().currencyUpdateSpeed, 300);
  EXPECT_THAT(Played(), ElementsAre("spent_money"));
  // Zero counts as a gain when the sound is chosen. Played keeps the earlier sounds, so the
  // expected list grows through the test.
  rvc().AddCurrency(0, true, false);
  EXPECT_THAT(Played(), ElementsAre("spent_money", "add_reward"));
  // Callers test with CanBuy; AddCurrency itself lets the balance go negative.
  EXPECT_TRUE(rvc().CanBuy(700));
  EXPECT_FALSE(rvc().CanBuy(701));
  rvc().AddCurrency(-1000, false, false);
  EXPECT_EQ(rvc().currency, -300);
}

// Walks the balance to both limits. Adding 100 to kMax - 10 stops at kMax; kMax + kMin is exactly
// -1 and needs no clamping; -1 + kMin would pass the lower limit and stops at kMin.
TEST_F(RewardedVideoControllerTest, BalanceSaturatesAtTheIntegerLimits) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  store.SetInt("shopcurrency", kMax - 10);
  Build({});
  rvc().AddCurrency(100, false, false);
  EXPECT_EQ(rvc().currency, kMax);
  EXPECT_EQ(store.GetInt("shopcurrency"), kMax);
  rvc().AddCurrency(kMin, false, false);
  EXPECT_EQ(rvc().currency, -1);
  rvc().AddCurrency(kMin, false, false);
  EXPECT_EQ(rvc().currency, kMin);
  // The size of kMin is 2147483648, one more than an int32_t can hold, so the speed cannot be
  // formed by negating the amount in 32 bits.
  EXPECT_FLOAT_EQ(rvc().currencyUpdateSpeed, 2147483648.0f);
}

// Pins the speeds in the order they are used. AddCurrency sets the size of the change, with 100 as
// the floor, and large remaining distances then replace it with fixed steps that fall as the
// display nears the balance. A change of 800 keeps its own speed to the end, while 2500 already
// switches to 10000.
TEST_F(RewardedVideoControllerTest, CountingDisplaySpeedSteps) {
  // The speed each frame while the display moves, after adding from a balance of 30000.
  auto speedsWhileCounting = [&](int32_t add) {
    FreshInstall();
    store.SetInt("shopcurrency", 30000);
    Build({});
    Frames(1);
    rvc().AddCurrency(add, false, false);
    std::vector<float> speeds{rvc().currencyUpdateSpeed};
    for (int frame = 0; frame < 600 && label("Canvas/Coins").text != std::to_string(30000 + add);
         frame++) {
      Frames(1);
      // Stores a speed only when it differs from the last one, so the list holds the steps and not
      // one value per frame.
      if (rvc().currencyUpdateSpeed != speeds.back()) speeds.push_back(rvc().currencyUpdateSpeed);
    }
    EXPECT_FLOAT_EQ(rvc().showedCurrencyValue, static_cast<float>(30000 + add));
    return speeds;
  };
  EXPECT_THAT(speedsWhileCounting(50), ElementsAre(100));
  EXPECT_THAT(speedsWhileCounting(2500), ElementsAre(2500, 10000));
  EXPECT_THAT(speedsWhileCounting(-20000), ElementsAre(20000, 100000, 10000));
  EXPECT_THAT(speedsWhileCounting(150000), ElementsAre(150000, 1000000, 100000, 10000));
  EXPECT_THAT(speedsWhileCounting(-800), ElementsAre(800));
}

// The frame counts follow from the speeds: 50 coins at 100 per second take 0.5 s, or 30 frames,
// and 2500 coins at 10000 per second take 0.25 s, or 15 frames.
TEST_F(RewardedVideoControllerTest, CountingTakesHalfASecondFor50AndAQuarterFor2500) {
  struct Case {
    int32_t add;
    int frames;  // at 60 frames per second
  };
  for (Case c : {Case{50, 30}, Case{2500, 15}}) {
    SCOPED_TRACE(c.add);
    FreshInstall();
    Build({});
    Frames(1);
    rvc().AddCurrency(c.add, false, false);
    Frames(c.frames - 1);
    EXPECT_NE(label("Canvas/Coins").text, std::to_string(c.add));
    // Float steps may leave the last coin for one more frame.
    Frames(2);
    EXPECT_EQ(label("Canvas/Coins").text, GroupedIntText(c.add));
  }
}

TEST_F(RewardedVideoControllerTest, CountingUsesUnscaledTimeAndWritesNoTextAtRest) {
  store.SetInt("shopcurrency", 100);
  Build({});
  // Stops scaled time, as a paused game does. The display must still move 100 * 0.25 = 25 coins a
  // frame, from 100 to 125 and then 150.
  engine().SetTimeScale(0);
  rvc().AddCurrency(50, false, false);
  Frames(1, 0.25);
  EXPECT_EQ(label("Canvas/Coins").text, "125");
  Frames(1, 0.25);
  EXPECT_EQ(label("Canvas/Coins").text, "150");
  // A marker text: if a resting display wrote its label again, the marker would be replaced.
  label("Canvas/Coins").text = "untouched";
  Frames(5);
  EXPECT_EQ(label("Canvas/Coins").text, "untouched");
}

// Fractions are cut off, and exactly 3600 still uses the minute form. The saturated case is
// 2147483647 s = 596523 h and 847 s, which leaves 14 whole minutes. The lower limit stays in the
// minute form, where -2147483648 splits into -35791394 minutes and -8 seconds.
TEST_F(RewardedVideoControllerTest, SecondsToTime) {
  struct Case {
    float seconds;
    const char* text;
  };
  for (Case c :
       {Case{59.99f, "0m:59s"}, Case{3600, "60m:00s"}, Case{3600.5f, "1h:00m"},
        Case{3725, "1h:02m"}, Case{75.9f, "1m:15s"}, Case{0, "0m:00s"}, Case{90000, "25h:00m"},
        // Past the 32-bit range the seconds saturate, as the balance does.
        Case{1e19f, "596523h:14m"}, Case{std::numeric_limits<float>::infinity(), "596523h:14m"},
        Case{-1e19f, "-35791394m:-08s"}, Case{std::numeric_limits<float>::quiet_NaN(), "0m:00s"}})
    EXPECT_EQ(RewardedVideoController::SecondsToTime(c.seconds), c.text) << c.seconds;
}

TEST_F(RewardedVideoControllerTest, RewardMultiplierByIndex) {
  Build({});
  EXPECT_EQ(rvc().GetItemRewardMultiplierByIndex(0), 1);
  EXPECT_EQ(rvc().GetItemRewardMultiplierByIndex(1), 1);  // 1.25 truncated
  EXPECT_EQ(rvc().GetItemRewardMultiplierByIndex(6), 5);
  EXPECT_THROW(rvc().GetItemRewardMultiplierByIndex(7), std::out_of_range);
  EXPECT_THROW(rvc().GetItemRewardMultiplierByIndex(-1), std::out_of_range);
}

TEST_F(RewardedVideoControllerTest, SceneStartRaisesLoadAndResetsTheVideoReward) {
  int loads = 0;
  static const char key = 0;
  RewardedVideoController::OnRewardedVideoControllerLoad.Subscribe(
      Delegate<void()>::Bind(&key, [&] { loads++; }));
  Build({}, [](RewardedVideoController& c) { c.videoRewardAmount = 1500; });
  EXPECT_EQ(rvc().startVideoRewardAmount, 1500);
  // Set after creation has recorded 1500 as the starting amount, so the scene start has something
  // to undo. The second frame checks that the load event is not raised again.
  rvc().videoRewardAmount = 4000;  // a time-based reward's own amount
  Frames(2);
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(rvc().videoRewardAmount, 1500);
  EXPECT_EQ(label("Canvas/Reward").text, "+1,500");
}

TEST_F(RewardedVideoControllerTest, InstanceIsTheLatestAndTurnsAbsentWhenDestroyed) {
  Build({});
  RewardedVideoController* first = &rvc();
  SceneObject& extra = CreateObject("Second");
  auto& second = extra.AddComponent<RewardedVideoController>();
  EXPECT_EQ(RewardedVideoController::Instance.get(), &second);
  // Destroying the newest controller leaves Instance empty; it does not fall back to the first
  // one, which is still live.
  Destroy(extra);
  EXPECT_FALSE(RewardedVideoController::Instance);
  EXPECT_TRUE(first->object().IsLive());
}

// Follows the video handlers as the current item changes. Without the removal on each switch, one
// video would also unlock the item chosen earlier, which is why 0_0 must stay unavailable. A shop
// item adds no handlers, so none are left after switching to 0_2.
TEST_F(RewardedVideoControllerTest, SetLockItemWiresSimpleItemsToTheNextVideo) {
  Build({{{.type = TypeOfLock::Simple}, {.type = TypeOfLock::Simple}, {.type = TypeOfLock::Shop}}});
  Frames(1);
  rvc().SetLockItem(&item("0_0"));
  EXPECT_EQ(AdsManager::OnRewardedVideoShown.Snapshot()->size(), 2u);
  rvc().SetLockItem(&item("0_1"));
  // Only the newest item's two handlers stay subscribed.
  EXPECT_EQ(AdsManager::OnRewardedVideoShown.Snapshot()->size(), 2u);
  AdsManager::OnRewardedVideoShown.Raise();
  EXPECT_FALSE(item("0_0").available);
  EXPECT_TRUE(item("0_1").available);
  EXPECT_TRUE(item("0_1").buyByUser);
  rvc().SetLockItem(&item("0_2"));
  EXPECT_FALSE(AdsManager::OnRewardedVideoShown.HasSubscribers());
  rvc().ClearLockItem();
  EXPECT_FALSE(rvc().currentLockItem);
}

TEST_F(RewardedVideoControllerTest, SetLockItemShowsPricesAndMultipliers) {
  Build({{{.type = TypeOfLock::Shop, .price = 2500},
          {.type = TypeOfLock::Shop},
          {.type = TypeOfLock::Shop}}},
        [](RewardedVideoController& c) {
          c.currentLockItemPriceLabel = c.rewardAmountLabel;  // any two labels will do
          c.buyPriceLabel = c.rewardAmountLabelFree;
        });
  Label& multiplier = label("Canvas/MultiplierBox/Multiplier");
  rvc().SetLockItem(&item("0_0"));
  EXPECT_EQ(label("Canvas/Reward").text, "2,500");
  EXPECT_EQ(label("Canvas/RewardFree").text, "-2,500");
  // The table position is the item's index minus one; positions below 1 and past the table
  // leave the label as it was.
  struct Case {
    int32_t itemIndex;
    const char* shows;
  };
  // Index 3 reads position 2, which is 1.25, and index 7 reads the last position, 6, which is 5.
  // Index 1 would read position 0 and is left out, while 8 falls just past the table.
  for (Case c : {Case{0, "-"}, Case{1, "-"}, Case{3, "1.25"}, Case{5, "3"}, Case{7, "5"},
                 Case{8, "-"}, Case{9, "-"}}) {
    SCOPED_TRACE(c.itemIndex);
    // Label and box are reset for each case, so a result left by the previous one cannot pass for
    // a new one. The box is switched on only together with a new text.
    multiplier.text = "-";
    object("Canvas/MultiplierBox").SetActive(false);
    item("0_1").itemIndex = c.itemIndex;
    rvc().SetLockItem(&item("0_1"));
    EXPECT_EQ(multiplier.text, c.shows);
    EXPECT_EQ(object("Canvas/MultiplierBox").activeSelf(), std::string(c.shows) != "-");
  }
}

TEST_F(RewardedVideoControllerTest, ShopDialogConfirmationBuysOrDenies) {
  store.SetInt("shopcurrency", 150);
  Build({{{.type = TypeOfLock::Shop, .price = 100}, {.type = TypeOfLock::Shop, .price = 200}}},
        WithSounds);
  Frames(1);
  // The price of 200 exceeds the balance of 150, so the no-money dialog opens instead of the shop
  // dialog. Confirming there plays the deny sound and leaves the dialog open.
  item("0_1").ShowLockDialog();
  EXPECT_TRUE(object("Canvas/NoMoneyDialog").activeSelf());
  rvc().ShopLockDialogYes();
  EXPECT_EQ(rvc().currency, 150);
  EXPECT_TRUE(object("Canvas/NoMoneyDialog").activeSelf());
  EXPECT_THAT(Played(), ElementsAre("open_window", "deny"));

  rvc().CloseShopLockDialog();
  item("0_0").ShowLockDialog();
  EXPECT_TRUE(object("Canvas/ShopDialog").activeSelf());
  // Any value other than the configured 2000 would do; it lets the check below see that a purchase
  // resets the video reward.
  rvc().videoRewardAmount = 9;
  rvc().ShopLockDialogYes();
  EXPECT_FALSE(object("Canvas/ShopDialog").activeSelf());
  EXPECT_EQ(rvc().currency, 50);
  EXPECT_TRUE(item("0_0").available);
  EXPECT_EQ(rvc().videoRewardAmount, 2000);
  EXPECT_THAT(Played(),
              ElementsAre("open_window", "deny", "open_window", "spent_money", "success"));
  // A second confirmation in the same frame charges nothing.
  rvc().ShopLockDialogYes();
  EXPECT_EQ(rvc().currency, 50);
}

// The ended-video event closes both lock dialogs, whichever was open. Its handlers are in place
// without a frame having run, and disabling the controller takes them off the static event.
TEST_F(RewardedVideoControllerTest, EndedVideosCloseTheDialogsUntilTheControllerIsDisabled) {
  Build({});
  object("Canvas/ShopDialog").SetActive(true);
  object("Canvas/SimpleDialog").SetActive(true);
  AdsManager::OnRewardedVideoShown_Lock.Raise();
  EXPECT_FALSE(object("Canvas/ShopDialog").activeSelf());
  EXPECT_FALSE(object("Canvas/SimpleDialog").activeSelf());
  rvc().SetEnabled(false);
  EXPECT_FALSE(AdsManager::OnRewardedVideoShown_Lock.HasSubscribers());
}

TEST_F(RewardedVideoControllerTest, CategoryNameOfAnItemIsTheLastListingCategory) {
  Build({{{.type = TypeOfLock::Shop}}, {{.type = TypeOfLock::Shop}}});
  EXPECT_EQ(rvc().GetLockItemCategoryName(&item("1_0")), "category1");
  // Lists the item of category 0 in category 1 as well. The search does not stop at the first
  // match, so the later category's name wins.
  rvc().lockItems[1].listItems.push_back(rvc().lockItems[0].listItems[0]);
  EXPECT_EQ(rvc().GetLockItemCategoryName(&item("0_0")), "category1");
  EXPECT_EQ(rvc().GetLockItemCategoryName(nullptr), "NoNameCategory");
}

}  // namespace
}  // namespace minihub

namespace minihub {
namespace {

// Two clips must sound at once from the one source, so a new sound does not cut off the last.
// After the deny clip is cleared, PlayDeny adds nothing to the played list.
TEST_F(RewardedVideoControllerTest, SoundsPlayOnTheControllersOwnSourceWithoutStoppingOthers) {
  Build({}, WithSounds);
  AudioSource* source = rvc().aSource.get();
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(&source->object(), &rvc().object());
  EXPECT_EQ(source->spatialBlend, 0);
  rvc().PlayDeny();
  rvc().PlaySuccess();
  EXPECT_EQ(AudioMixer::Current().NowPlaying().size(), 2u);
  rvc().denySound = nullptr;
  rvc().PlayDeny();
  EXPECT_THAT(Played(), ElementsAre("deny", "success"));
}

}  // namespace
}  // namespace minihub
