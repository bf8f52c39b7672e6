/*
 * Builds small scenes of lock items with the EconomyTest fixture and checks what ends up in the
 * store, the scene objects, the log and the analytics events. Many tests take a single item from
 * One. Stored values that an item should find are written before the scene is built, because
 * initialisation reads them. Frames separates unlock requests that should both count; Restart
 * begins a new session on the same store, while FreshInstall begins without the earlier state.
 */
#include "economy/lock_item.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

#include "economy/economy_fixture.h"

namespace minihub {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class LockItemTest : public EconomyTest {
 protected:
  // One category with one item, numbered 2 by the controller: keys "lockitem_2...".
  LockItem& One(const ItemShape& shape, int32_t balance = 0) {
    // Set before Build, as the controller loads the balance when it is created.
    store.SetInt("shopcurrency", balance);
    Build({{shape}});
    Frames(1);
    return item("0_0");
  }
};

TEST_F(LockItemTest, InitialDisplayByKind) {
  auto sprite = [](const char* name) {
    auto s = std::make_shared<Sprite>();
    s->name = name;
    return SpriteRef(s);
  };
  SpriteRef simpleIcon = sprite("simple"), lockIcon = sprite("lock");
  // The lock of each case apart from the item's shape, which is made in the loop: GCC 12 at -O3
  // warns of a table of shapes (their strings) as maybe uninitialized, a false alarm.
  struct Lock {
    TypeOfLock type;
    int32_t price = 100;
    int32_t startCountAds = 1;
    bool lockOnStart = true;
  };
  struct Case {
    Lock lock;
    bool overlay, priceBox, countBox;
    std::string price, count;
    SpriteRef icon;
  };
  // A Simple item with a total of 0 keeps its count box hidden though it is still locked, which
  // sets the third row apart from the second.
  const Case cases[] = {
      {{.type = TypeOfLock::Shop, .price = 250}, true, true, false, "250", "", lockIcon},
      {{.type = TypeOfLock::Simple, .startCountAds = 3}, true, false, true, "", "3", simpleIcon},
      {{.type = TypeOfLock::Simple, .startCountAds = 0}, true, false, false, "", "", simpleIcon},
      {{.type = TypeOfLock::LevelRached}, true, false, false, "", "", lockIcon},
      {{.type = TypeOfLock::VIP}, true, false, false, "", "", lockIcon},
      // Not locked on start: the overlay is hidden and the rest left alone.
      {{.type = TypeOfLock::Shop, .lockOnStart = false}, false, true, true, "", "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(EnumName(c.lock.type));
    ItemShape shape;
    shape.type = c.lock.type;
    shape.price = c.lock.price;
    shape.startCountAds = c.lock.startCountAds;
    shape.lockOnStart = c.lock.lockOnStart;
    FreshInstall();
    Build({{shape}}, [&](RewardedVideoController&) {});
    LockItem& it = item("0_0");
    it.iconType_Simple = simpleIcon;
    it.iconType_Lock = lockIcon;
    // The icons were assigned after Build had already initialised the item, so it is initialised
    // again to draw them.
    it.InitLockItem();
    EXPECT_FALSE(it.available);
    EXPECT_EQ(it.prefKey, "lockitem_2");
    EXPECT_EQ(object("Items/0_0/Lock").activeSelf(), c.overlay);
    EXPECT_EQ(object("Items/0_0/PriceBox").activeSelf(), c.priceBox);
    EXPECT_EQ(object("Items/0_0/CountBox").activeSelf(), c.countBox);
    EXPECT_EQ(label("Items/0_0/PriceBox/Price").text, c.price);
    EXPECT_EQ(label("Items/0_0/CountBox/Count").text, c.count);
    EXPECT_EQ(object("Items/0_0/Icon").GetComponent<Image>()->sprite, c.icon);
  }
}

// The item stands in a scene without a controller, so nothing renumbers it and index 12 stays in
// its keys.
TEST_F(LockItemTest, KeysFollowPrefixAndIndex) {
  store.SetInt("shop_lockitem_12", 1);
  store.SetInt("shop_lockitem_12_ByUser", 1);
  BuildScene([](Scene& s) {
    s.CreateObject("Item").AddComponent<LockItem>([](LockItem& i) {
      i.prefabPrefix = "shop_";
      i.itemIndex = 12;
      i.lockOnStart = true;
    });
  });
  auto* it = engine().scenes().current().Find("Item")->GetComponent<LockItem>();
  EXPECT_EQ(it->prefKey, "shop_lockitem_12");
  EXPECT_TRUE(it->available);
  EXPECT_TRUE(it->buyByUser);
  // No overlay configured.
  EXPECT_THAT(log.Texts(LogLevel::Warning), ElementsAre("Item's local LockUI not found!"));
}

// The count runs 3, 2, 1 in the first session and reaches 0, the unlock, in the second.
TEST_F(LockItemTest, SimpleItemCountsThreeVideosAcrossARestart) {
  LockItem* it = &One({.type = TypeOfLock::Simple, .startCountAds = 3, .category = "Skins"});
  int unlocks = 0;
  static const char key = 0;
  LockItem::OnLockItemUnlock.Subscribe(Delegate<void()>::Bind(&key, [&] { unlocks++; }));

  it->Unlock();
  EXPECT_EQ(store.GetInt("lockitem_2_CountAds"), 2);
  EXPECT_EQ(label("Items/0_0/CountBox/Count").text, "2");
  // Without a new frame the second request would be ignored.
  Frames(1);
  it->Unlock();
  EXPECT_EQ(store.GetInt("lockitem_2_CountAds"), 1);
  EXPECT_EQ(label("Items/0_0/CountBox/Count").text, "1");
  EXPECT_FALSE(it->available);

  Restart();
  Build({{{.type = TypeOfLock::Simple, .startCountAds = 3}}});
  Frames(1);
  it = &item("0_0");
  // The 1 comes from the store; a fresh item would show 3.
  EXPECT_EQ(label("Items/0_0/CountBox/Count").text, "1");
  EXPECT_TRUE(object("Items/0_0/Lock").activeSelf());
  // Restart resets the static event, so the counter, still 0, is subscribed again.
  LockItem::OnLockItemUnlock.Subscribe(Delegate<void()>::Bind(&key, [&] { unlocks++; }));
  it->Unlock();
  EXPECT_EQ(store.GetInt("lockitem_2_CountAds"), 0);
  EXPECT_EQ(store.GetInt("lockitem_2"), 1);
  EXPECT_TRUE(it->available);
  EXPECT_FALSE(object("Items/0_0/Lock").activeSelf());
  EXPECT_EQ(unlocks, 1);
  EXPECT_THAT(sdk().EventTexts(), ElementsAre("AD_Skins"));

  Restart();
  Build({{{.type = TypeOfLock::Simple, .startCountAds = 3}}});
  EXPECT_TRUE(item("0_0").available);
  EXPECT_EQ(store.GetInt("lockitem_2_CountAds"), 0);
}

TEST_F(LockItemTest, TwoUnlockRequestsInOneFrameCountOnce) {
  LockItem& it = One({.type = TypeOfLock::Simple, .startCountAds = 3});
  log.Clear();
  it.Unlock();
  it.Unlock();
  // Unlock logs before its once-per-frame check, so both requests leave a line though one counts.
  EXPECT_THAT(log.Texts(), ElementsAre("Unlock Item! ByUser: False", "Unlock Item! ByUser: False"));
  EXPECT_EQ(store.GetInt("lockitem_2_CountAds"), 2);
  // Time scale does not matter: the rule uses unscaled time.
  engine().SetTimeScale(0);
  Frames(1);
  it.Unlock();
  EXPECT_EQ(store.GetInt("lockitem_2_CountAds"), 1);
}

// Near 1,048,576 s neighbouring float values lie 0.125 s apart, so adding 1/60 s rounds back to
// the same time; telling frames apart by their count still lowers 3 to 1.
TEST_F(LockItemTest, RequestsInConsecutiveFramesBothCountAfterDaysOfPlay) {
  LockItem& it = One({.type = TypeOfLock::Simple, .startCountAds = 3});
  Frames(1, 1 << 20);  // about twelve days: a 1/60 s frame no longer moves the float time
  Frames(1);
  it.Unlock();
  Frames(1);
  it.Unlock();
  EXPECT_EQ(store.GetInt("lockitem_2_CountAds"), 1);
}

// With no label the count of 3 is never loaded: the member's 0 drops to -1, which is below 1 and
// unlocks.
TEST_F(LockItemTest, SimpleItemWithoutCountLabelUnlocksOnTheFirstVideo) {
  LockItem& it = One({.type = TypeOfLock::Simple, .startCountAds = 3, .countLabel = false});
  it.Unlock();
  EXPECT_TRUE(it.available);
  EXPECT_EQ(store.GetInt("lockitem_2_CountAds"), -1);
}

TEST_F(LockItemTest, AStoredCountAtTheLowestIntegerDoesNotWrapAround) {
  // Lowered past the 32-bit limit the count would wrap to the highest value: locked for good.
  store.SetInt("lockitem_2_CountAds", std::numeric_limits<int32_t>::min());
  LockItem& it = One({.type = TypeOfLock::Simple, .startCountAds = 3});
  // The count is not lowered at the limit, but it is below 1, so the item unlocks.
  it.Unlock();
  EXPECT_TRUE(it.available);
  EXPECT_EQ(store.GetInt("lockitem_2_CountAds"), std::numeric_limits<int32_t>::min());
}

// A price of 100 is refused at a balance of 99 and met exactly at 100, which leaves 0.
TEST_F(LockItemTest, BuyNeedsThePrice) {
  for (int32_t balance : {99, 100}) {
    SCOPED_TRACE(balance);
    // The purchase of one round must not be found in the store by the next.
    FreshInstall();
    LockItem& it = One({.type = TypeOfLock::Shop, .price = 100, .category = "Hats"}, balance);
    it.Buy();
    const bool bought = balance == 100;
    EXPECT_EQ(rvc().currency, bought ? 0 : 99);
    EXPECT_EQ(store.GetInt("shopcurrency"), bought ? 0 : 99);
    EXPECT_EQ(store.GetInt("lockitem_2_ByUser"), bought ? 1 : 0);
    EXPECT_EQ(store.GetInt("lockitem_2"), bought ? 1 : 0);
    EXPECT_EQ(it.available, bought);
    if (bought)
      EXPECT_THAT(sdk().EventTexts(), ElementsAre("Coin_Hats"));
    else
      EXPECT_THAT(sdk().Events(), IsEmpty());
  }
}

// The first purchase sets available, so the second returns before any coins move: 500 - 100 = 400,
// with one event.
TEST_F(LockItemTest, SecondBuyInTheSameFrameChargesNothing) {
  LockItem& it = One({.type = TypeOfLock::Shop, .price = 100}, 500);
  it.Buy();
  it.Buy();
  EXPECT_EQ(rvc().currency, 400);
  EXPECT_EQ(sdk().Events().size(), 1u);
}

// The local callback runs for each kind, also for LevelRached, which logs no event; a category
// left empty still logs its prefix.
TEST_F(LockItemTest, UnlockEventsByKind) {
  struct Case {
    TypeOfLock type;
    std::string category;
    std::vector<std::string> events;
  };
  const Case cases[] = {{TypeOfLock::Simple, "Skins", {"AD_Skins"}},
                        {TypeOfLock::Shop, "Skins", {"Coin_Skins"}},
                        {TypeOfLock::VIP, "Skins", {"VIP_Skins"}},
                        {TypeOfLock::VIP, "", {"VIP_"}},
                        {TypeOfLock::LevelRached, "Skins", {}}};
  for (const Case& c : cases) {
    FreshInstall();
    LockItem& it = One({.type = c.type, .category = c.category});
    int localCalls = 0;
    static const char key = 0;
    it.onUnlockLocal.push_back(Delegate<void()>::Bind(&key, [&] { localCalls++; }));
    it.Unlock();
    EXPECT_TRUE(it.available);
    EXPECT_EQ(localCalls, 1);
    EXPECT_EQ(sdk().EventTexts(), c.events);
  }
}

TEST_F(LockItemTest, LockChangesOnlyTheDisplayUntilTheNextInit) {
  store.SetInt("lockitem_2", 1);
  LockItem& it = One({.type = TypeOfLock::Shop});
  EXPECT_TRUE(it.available);
  it.Lock();
  EXPECT_FALSE(it.available);
  EXPECT_TRUE(object("Items/0_0/Lock").activeSelf());
  // Lock leaves the key alone, which is why the next initialisation undoes it.
  EXPECT_EQ(store.GetInt("lockitem_2"), 1);
  // Disabling and enabling the object runs OnEnabled, and with it InitLockItem.
  it.object().SetActive(false);
  it.object().SetActive(true);
  EXPECT_TRUE(it.available);
  EXPECT_FALSE(object("Items/0_0/Lock").activeSelf());
}

// The overlay follows lockOnStart while available follows the stored flag, which is not set here.
TEST_F(LockItemTest, NotLockedOnStartShowsUnlockedButIsNotAvailable) {
  LockItem& it = One({.type = TypeOfLock::Shop, .lockOnStart = false});
  EXPECT_FALSE(object("Items/0_0/Lock").activeSelf());
  EXPECT_FALSE(it.available);
}

TEST_F(LockItemTest, OutsideUnlockerReinitialisesTheNamedItemOnly) {
  LockItem& it = One({.type = TypeOfLock::Shop});
  // Stands for an unlocker that writes the store directly; the item learns of it when its number
  // is announced.
  store.SetInt("lockitem_2", 1);
  log.Clear();
  // This item's number is 2, so index 3 causes no log line and no reread.
  it.UpdateUIOnSlotmachineUnlock(3);
  EXPECT_FALSE(it.available);
  EXPECT_THAT(log.Texts(), IsEmpty());
  it.UpdateUIOnSlotmachineUnlock(2);
  EXPECT_TRUE(it.available);
  EXPECT_THAT(log.Texts(), ElementsAre("Item FOUND! UnlockItemIndex: 2", "ReInitItem!"));
}

// With 100 coins the item for 100 opens the shop dialog and the one for 101 the no-money dialog;
// VIP opens none, yet becomes the current item.
TEST_F(LockItemTest, ShowLockDialogOpensTheControllersDialogByKind) {
  store.SetInt("shopcurrency", 100);
  Build({{{.type = TypeOfLock::Shop, .price = 100},
          {.type = TypeOfLock::Shop, .price = 101},
          {.type = TypeOfLock::Simple},
          {.type = TypeOfLock::VIP}}});
  Frames(1);
  struct Case {
    std::string item;
    std::string opens;
  };
  for (const Case& c : {Case{"0_0", "ShopDialog"}, Case{"0_1", "NoMoneyDialog"},
                        Case{"0_2", "SimpleDialog"}, Case{"0_3", ""}}) {
    SCOPED_TRACE(c.item);
    // Closed first, so that a dialog left open by the previous row is not taken for this row's.
    for (const char* dialog : {"ShopDialog", "NoMoneyDialog", "SimpleDialog"})
      object(std::string("Canvas/") + dialog).SetActive(false);
    item(c.item).ShowLockDialog();
    EXPECT_EQ(rvc().currentLockItem.get(), &item(c.item));
    for (const char* dialog : {"ShopDialog", "NoMoneyDialog", "SimpleDialog"})
      EXPECT_EQ(object(std::string("Canvas/") + dialog).activeSelf(), c.opens == dialog) << dialog;
  }
}

}  // namespace
}  // namespace minihub
