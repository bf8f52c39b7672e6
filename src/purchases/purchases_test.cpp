/*
 * Tests the purchase flow from a tapped button to a paid reward, with simulated store, ads and
 * analytics services behind the real controller, buttons and reward code. Tests built on the
 * fixture set its fields, call Build to make the scene from them, step frames so the store
 * connects, then buy and read the balance, preference keys, log lines and analytics events.
 * Restarting keeps the preferences and the store account, which is how repeated deliveries and
 * kills between writes are checked. The closing soak test works on real files instead: it forks a
 * buying process, kills it at random moments and compares the preferences with the account file.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ads/ads_manager.h"
#include "ads/mediation_ads_provider.h"
#include "economy/crystal_balance.h"
#include "economy/rewarded_video_controller.h"
#include "platform/assets/asset_database.h"
#include "platform/engine/text.h"
#include "platform/prefs/sqlite_store.h"
#include "platform/sdk/ads/simulated_ad_network.h"
#include "platform/sdk/analytics/simulated_analytics_sdk.h"
#include "platform/sdk/store/simulated_store.h"
#include "platform/testing/engine_fixture.h"
#include "platform/testing/temp_dir.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "purchases/iap_button_ui.h"
#include "purchases/in_app_controller.h"
#include "purchases/in_app_reward_controller.h"
#include "services/analytics.h"
#include "widgets/pupup_window.h"

namespace minihub {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// The title may stay empty even for a product with several rewards: vip below has none and its
// button shows the reward text "VIP", while pack2 shows its title "Mega Pack".
IAPProduct MakeProduct(InAppId id, std::vector<IAPReward> rewards, std::string title = "") {
  IAPProduct product;
  product.id = id;
  product.rewards = std::move(rewards);
  product.title = std::move(title);
  return product;
}

// Keep the order: the subscription tests reach test1 as index 5, both here and in the store's
// product list. The prices are chosen for the buttons' trimming: "149,00 ₽" has to show as "149
// ₽", while "$1,299" has to keep its digits.
ProductCatalog Catalog() {
  ProductCatalog catalog;
  auto add = [&](const char* id, ProductType type, const char* price) {
    CatalogProduct p;
    p.id = id;
    p.type = type;
    p.priceText = price;
    p.title = std::string(id) + " title";
    p.description = std::string(id) + " description";
    catalog.products.push_back(p);
  };
  add("money50000", ProductType::Consumable, "$0.99");
  add("diamond50", ProductType::Consumable, "149,00 ₽");
  add("pack2", ProductType::NonConsumable, "$1,299");
  add("noads", ProductType::NonConsumable, "$2.99");
  add("vip", ProductType::NonConsumable, "$9.99");
  add("test1", ProductType::Subscription, "$4.99");
  return catalog;
}

// The store screen: the analytics gateway, the ads facade and provider, the economy controller
// with its balance, the controller with one button per product of `products` (named by
// product, with amount, price, title and description labels and icons), and a restore button
// with its window. The store account outlives restarts.
class PurchasesTest : public EngineTest {
 protected:
  // Settings copied onto a button while it is created. With consumePurchase false the purchase is
  // left open at the store, so the store delivers it again at the next start.
  struct ButtonShape {
    bool consumePurchase = true;
    bool startInit = false;
    bool isSubscription = false;
  };

  // Tests change or pick entries by index, so the order matters: 0 is the coin pack, 1 the crystal
  // pack, 2 the bundle.
  std::vector<IAPProduct> products = {
      MakeProduct(InAppId::money50000, {{InAppType::Coins, "50000"}}),
      MakeProduct(InAppId::diamond50, {{InAppType::Crystals, "50"}}),
      MakeProduct(InAppId::pack2, {{InAppType::Coins, "300000"}, {InAppType::NoAds, ""}},
                  "Mega Pack"),
      MakeProduct(InAppId::noads, {{InAppType::NoAds, ""}}, "No Ads"),
      MakeProduct(InAppId::vip, {{InAppType::VIPUnlock, "VIP"}, {InAppType::NoAds, ""}}),
  };
  std::map<std::string, ButtonShape> shapes;  // by product id; the default shape otherwise
  int extraButtons = 0;                       // buttons beyond the products, left unbound
  bool useSubscriptions = false;
  // Handed to the store at each Build. Tests also clear it or assign an earlier copy into it
  // between restarts, to choose what the store remembers.
  std::shared_ptr<StoreAccount> account = StoreAccount::InMemory();
  ProductCatalog catalog = Catalog();
  // Two blank sprites: only their identity counts, as tests compare which of the two a button's
  // icon holds.
  SpriteRef coins = std::make_shared<Sprite>();
  SpriteRef crystals = std::make_shared<Sprite>();

  // Reads the fields above while it builds, so a test sets products, shapes, extraButtons,
  // useSubscriptions and catalog first. A later change needs RestartAndBuild to show.
  void Build() {
    SimulatedAdNetwork::Install(engine());
    shop = &SimulatedStore::Install(engine(), account, catalog);
    BuildScene([this](Scene& s) {
      s.CreateObject("Analytics").AddComponent<Analytics>();
      SceneObject& ads = s.CreateObject("Ads");
      auto& facade = ads.AddComponent<AdsManager>([](AdsManager& m) {
        m.SetKeys("banner-unit", "interstitial-unit", "rewarded-unit", "");
      });
      ads.AddComponent<MediationAdsProvider>([&](MediationAdsProvider& p) {
        p.mediationSdkKey = "test-key";
        p.adsManager = facade;
      });
      Label& balance = s.CreateObject("Coins").AddComponent<Label>();
      s.CreateObject("Economy").AddComponent<RewardedVideoController>(
          [&](RewardedVideoController& rvc) {
            rvc.noLockItems = true;
            rvc.currencyLabel = balance;
          });
      auto& controller = s.CreateObject("Store").AddComponent<InAppController>();
      controller.logging = true;
      controller.useSubscriptions = useSubscriptions;
      controller.coinsIcon = coins;
      controller.crystalsIcon = crystals;
      controller.iapProducts = products;
      SceneObject& canvas = s.CreateObject("Canvas");
      // Creates one button object under the canvas with its labels and icon. An empty id makes a
      // spare: the object is named "Spare" but its productId stays empty, so ButtonObject("") can
      // find it.
      auto makeButton = [&](const std::string& id) -> IAPButtonUI& {
        SceneObject& object = s.CreateObject(id.empty() ? "Spare" : id, &canvas);
        object.AddComponent<Button>();
        // The count check keeps shapes[id] from inserting an entry for an id that the test did not
        // list.
        ButtonShape shape = shapes.count(id) ? shapes[id] : ButtonShape{};
        auto& button = object.AddComponent<IAPButtonUI>([&](IAPButtonUI& b) {
          b.productId = id;
          b.consumePurchase = shape.consumePurchase;
          b.startInit = shape.startInit;
          b.isSubscription = shape.isSubscription;
        });
        button.rewardLabel = s.CreateObject("Amount", &object).AddComponent<Label>();
        button.priceLabel = s.CreateObject("Price", &object).AddComponent<Label>();
        button.titleLabel = s.CreateObject("Title", &object).AddComponent<Label>();
        button.descriptionLabel = s.CreateObject("Description", &object).AddComponent<Label>();
        button.currencyIcon = s.CreateObject("Currency", &object).AddComponent<Image>();
        return button;
      };
      // Buttons are added in the order of `products` and spares follow, so the button at position
      // i belongs to products[i] and a spare lies past the end of the table.
      for (const IAPProduct& product : products)
        controller.uiItems.push_back(makeButton(InAppIdName(product.id)));
      for (int i = 0; i < extraButtons; i++) controller.uiItems.push_back(makeButton(""));
      // The subscription button goes into its own list; GetButtonByID finds test1 there but not
      // vip, which is in the ordinary list.
      if (useSubscriptions) controller.uiItemsSubs.push_back(makeButton("test1"));

      SceneObject& window = s.CreateObject("RestoreWindow", &canvas);
      auto& popup = window.AddComponent<PupupWindow>();
      auto& message = s.CreateObject("Message", &window).AddComponent<Label>();
      // The wording for a restore that brought something back. When nothing came back the message
      // has to read "Nothing to restore" instead.
      message.text = "Your purchases were restored";
      SceneObject& restore = s.CreateObject("Restore", &canvas);
      restore.AddComponent<Button>();
      // No productId is set, so tests reach this button with ButtonObject(""). They leave
      // extraButtons at 0 for that, since a spare has an empty id too.
      restore.AddComponent<IAPButtonUI>([&](IAPButtonUI& b) {
        b.buttonType = ProductButtonType::Restore;
        b.restoreWindow = popup;
        b.restoreMessage = message;
      });
    });
  }
  // Plays a new start of the app: scene and simulated store are built again, while the preferences
  // in `store` and the account carry over unless the test resets them.
  void RestartAndBuild() {
    Restart();
    Build();
  }
  // The store connects, delivers what it delivers again, and the ads provider is ready.
  void Connect() { Frames(3); }
  // The tap starts the purchase and the frame after it lets the store's answer reach the button.
  // Tests call Connect first, so that the store is ready to sell.
  void Buy(const std::string& id) {
    Tap(ButtonObject(id));
    Frames(1);
  }

  // Looks through the canvas's direct children, hidden ones included, and returns the first match.
  // An unknown id throws, which ends the test with the id in the message instead of a null
  // dereference.
  SceneObject& ButtonObject(const std::string& id) {
    for (SceneObject* object : engine().scenes().current().Find("Canvas")->children())
      if (auto* b = object->GetComponent<IAPButtonUI>(); b && b->productId == id) return *object;
    throw std::runtime_error("no button " + id);
  }
  IAPButtonUI& Ui(const std::string& id) { return *ButtonObject(id).GetComponent<IAPButtonUI>(); }
  std::string Price(const std::string& id) { return Ui(id).priceLabel->text; }
  bool Shown(const std::string& id) { return ButtonObject(id).activeInHierarchy(); }
  int32_t Balance() { return RewardedVideoController::Instance->currency; }
  // Install serves as a getter here: the tests rely on a repeated call returning the SDK that
  // already holds the recorded events.
  std::vector<std::string> Events() {
    return SimulatedAnalyticsSdk::Install(engine()).EventTexts();
  }
  // Counts whole-line matches only. The log keeps running across a restart, so a count covers
  // earlier runs too unless the test clears it.
  int LogCount(const std::string& line) {
    int n = 0;
    for (const std::string& text : log.Texts()) n += text == line;
    return n;
  }
  // Copies the store's product and sets its receipt and transaction, for handing straight to
  // PurchaseComplete without a purchase at the store. The id has to be in the catalog, as the
  // lookup result is dereferenced unchecked.
  Product Delivered(const std::string& id, bool receipt, const std::string& transaction = "") {
    Product product = *shop->WithID(id);
    product.receipt = receipt ? std::optional<std::string>("receipt") : std::nullopt;
    product.transactionID = transaction;
    return product;
  }

  // Null until Build, and pointed at the newly installed store by each further Build.
  SimulatedStore* shop = nullptr;
};

TEST(EditedPriceString, DropsADecimalPartOfZerosAndKeepsCentsAndThousands) {
  struct Case {
    const char* price;
    const char* shown;
    // Expected when a comma is followed by fewer than two characters: "12," has none, "12,5" and
    // "12,€" have one. Such a price comes back unchanged with one log line. "12,5€" has two, so it
    // is unchanged as well but logs nothing.
    bool failure;
  } cases[] = {
      {"149,00 ₽", "149 ₽", false},
      {"$0.99", "$0.99", false},
      {"12,", "12,", true},
      {"12,5", "12,5", true},
      {"1.299,00 €", "1.299 €", false},
      // Cents are part of the price: only a decimal part of zeros goes.
      {"1,99 €", "1,99 €", false},
      {"0,50 zł", "0,50 zł", false},
      // A comma before three digits separates thousands: every digit stays.
      {"1,299.00", "1,299.00", false},
      {"$1,299", "$1,299", false},
      {"12,345,678 ₫", "12,345,678 ₫", false},
      // Two characters are two whole characters, however many bytes they take.
      {"12,5€", "12,5€", false},
      {"12,€", "12,€", true},
  };
  for (const Case& c : cases) {
    // A fresh capture for each row, so that the line count below belongs to this price alone.
    LogCapture log;
    EXPECT_EQ(IAPButtonUI::EditedPriceString(c.price), c.shown) << c.price;
    EXPECT_EQ(log.Texts().size(), c.failure ? 1u : 0u) << c.price;
  }
}

TEST_F(PurchasesTest, ButtonsShowTheirProductAndTheStorePriceOnceTheStoreIsReady) {
  extraButtons = 1;
  Build();
  Frames(1);  // the store connects in this frame, before the buttons' scene starts
  EXPECT_EQ(Ui("money50000").rewardLabel->text, "50,000");
  EXPECT_EQ(Ui("money50000").currencyIcon->sprite, coins);
  EXPECT_EQ(Ui("diamond50").currencyIcon->sprite, crystals);
  EXPECT_EQ(Ui("pack2").rewardLabel->text, "Mega Pack");  // a bundle shows its title
  EXPECT_FALSE(Ui("pack2").currencyIcon->object().activeSelf());
  EXPECT_EQ(Ui("vip").rewardLabel->text, "VIP");
  EXPECT_EQ(Price("money50000"), "$0.99");
  EXPECT_EQ(Price("diamond50"), "149 ₽");
  EXPECT_EQ(Price("pack2"), "$1,299");
  EXPECT_EQ(Ui("money50000").titleLabel->text, "money50000 title");
  EXPECT_EQ(Ui("money50000").descriptionLabel->text, "money50000 description");
  // The button beyond the table is not touched.
  EXPECT_FALSE(Ui("").buttonInit);
  EXPECT_EQ(Ui("").rewardLabel->text, "");
  EXPECT_EQ(LogCount("UpdateUIItems"), 2);  // at the store's report and at scene start
}

TEST_F(PurchasesTest, AProductWithoutRewardsIsStillSoldAndConfirmed) {
  products[0].rewards.clear();
  Build();
  Connect();
  EXPECT_TRUE(Ui("money50000").buttonInit);
  EXPECT_EQ(Price("money50000"), "$0.99");
  Buy("money50000");
  EXPECT_THAT(Events(), ElementsAre("INAPP_money50000"));
  // An empty open list means the store received its confirmation. A purchase left in the list
  // would be delivered again at the next start.
  EXPECT_TRUE(shop->account().open().empty());
}

TEST_F(PurchasesTest, PriceShowsADashUntilTheStoreIsReady) {
  Build();
  // Called by hand before any frame has run: the store has not connected yet, so there is no price
  // to show.
  InAppController::Instance->UpdateUIItems(products);
  EXPECT_EQ(Price("money50000"), "-");
}

TEST_F(PurchasesTest, ACoinPackPaysEveryTimeAndIsReportedOnce) {
  Build();
  Connect();
  int32_t start = Balance();
  Buy("money50000");
  Buy("money50000");
  EXPECT_EQ(Balance(), start + 100000);
  EXPECT_EQ(LogCount("Money Added +50000"), 2);
  // Two purchases but one event, because a product is reported once. The coins are paid both
  // times: 2 × 50000 is the 100000 checked above.
  EXPECT_THAT(Events(), ElementsAre("INAPP_money50000"));
  EXPECT_TRUE(shop->account().open().empty());  // each purchase confirmed at once
  Buy("diamond50");
  EXPECT_EQ(LogCount("Crystals Added +50"), 1);
  // Crystals are kept apart from coins, so the crystal pack leaves this balance where the two coin
  // packs put it.
  EXPECT_EQ(Balance(), start + 100000);
}

TEST_F(PurchasesTest, CrystalPacksAddUpInTheCrystalBalance) {
  Build();
  Connect();
  Buy("diamond50");
  Buy("diamond50");
  EXPECT_EQ(store.GetInt("shopcrystals"), 100);
  // The text ends in the letter O, not a zero, so it has to be refused as a whole instead of being
  // read as 5.
  EXPECT_THROW(InAppRewardController::ClaimCrystals("5O"), InvalidRewardAmount);
  EXPECT_EQ(CrystalBalance::Get(store), 100) << "a bad amount adds nothing";
  // 2147483600 + 100 would be 2147483700, which is past the 32-bit maximum of 2147483647, so the
  // sum has to stop at that maximum.
  store.SetInt("shopcrystals", 2147483600);
  EXPECT_EQ(CrystalBalance::Add(store, 100), 2147483647) << "held at the top, not wrapped";
}

TEST_F(PurchasesTest, ATransactionReportedAgainAfterARestartPaysOnce) {
  shapes["money50000"].consumePurchase = false;  // left open at the store
  Build();
  Connect();
  int32_t start = Balance();
  Buy("money50000");
  EXPECT_EQ(Balance(), start + 50000);
  RestartAndBuild();
  Connect();
  // Still open after the second delivery, so it is not the store that prevents a double payment:
  // the app has to recognise the transaction from what it saved itself.
  EXPECT_EQ(shop->account().open().size(), 1u);
  EXPECT_EQ(LogCount("Money Added +50000"), 1);
  EXPECT_EQ(Balance(), start + 50000);
}

// A kill can come after any write of a purchase: whatever the store file and the store's
// account hold then, the next start pays the purchase exactly once.
TEST_F(PurchasesTest, AKillAtAnyWriteOfAPurchasePaysItExactlyOnce) {
  struct Case {
    const char* id;
    int32_t coins;
    const char* ownedKey;  // written for a non-consumable, "" for none
  } cases[] = {
      {"money50000", 50000, ""},
      {"pack2", 300000, "IAPItemOwned_pack2"},
  };
  for (const Case& c : cases) {
    // Both sides are reset together. Paid marks left in the preferences, or purchases left in the
    // account, would spill over from the previous case.
    store.DeleteAll();
    account->Clear();
    RestartAndBuild();
    Connect();
    int32_t start = Balance();
    std::vector<std::pair<MemoryStore, StoreAccount>> moments;
    // After each write during the purchase, keeps what the preferences would hold after a kill
    // together with the account at that same instant. Each pair is one possible state for the next
    // start.
    store.onWrite = [&] { moments.emplace_back(store.Durable(), *account); };
    Buy(c.id);
    // Taken off before the replays below, whose own writes would otherwise append to the list that
    // the loop is walking.
    store.onWrite = nullptr;
    ASSERT_EQ(Balance(), start + c.coins) << c.id;
    // With a single write there would be no moment between two writes, and the test would prove
    // little.
    ASSERT_GT(moments.size(), 1u) << c.id;
    for (size_t i = 0; i < moments.size(); i++) {
      // Puts both sides back to the same moment. The start that follows finds the purchase open
      // and must end at start + coins, whether the coins had already been saved at that moment or
      // still have to be paid.
      store = moments[i].first;
      *account = moments[i].second;
      ASSERT_EQ(account->open().size(), 1u);  // the app had not confirmed it yet
      RestartAndBuild();
      Connect();
      EXPECT_EQ(Balance(), start + c.coins) << c.id << " killed after write " << i;
      if (*c.ownedKey) {
        EXPECT_EQ(store.GetInt(c.ownedKey), 1) << c.id << " killed after write " << i;
      }
    }
  }
}

TEST_F(PurchasesTest, AnAmountThatIsNotAWholeNumberFailsAloneAndTheOtherRewardsArePaid) {
  // A fraction, letters, no text, a number too large for 32 bits, and an exponent: none of them
  // may be read in part, for example "12.5" as 12.
  for (const char* amount : {"12.5", "abc", "", "99999999999", "1e3"}) {
    // The bad amount comes first, with good rewards after it. If its failure stopped the loop over
    // the rewards, neither the ads line nor the 100 coins below would appear.
    products = {MakeProduct(
        InAppId::money50000,
        {{InAppType::Coins, amount}, {InAppType::NoAds, ""}, {InAppType::Coins, "100"}})};
    store.DeleteAll();
    account->Clear();
    RestartAndBuild();
    Connect();
    int32_t start = Balance();
    log.Clear();
    Buy("money50000");
    EXPECT_EQ(Balance(), start + 100) << amount;
    EXPECT_THAT(log.Texts(), Contains("InvalidRewardAmount: the coin amount \"" +
                                      std::string(amount) + "\" is not a whole number"))
        << amount;
    EXPECT_THAT(log.Texts(), Not(Contains("Money Added +" + std::string(amount))));
    EXPECT_THAT(log.Texts(), Contains("InApp RemoveAds!"));
    EXPECT_THAT(log.Texts(), Contains("Money Added +100"));
  }
}

TEST_F(PurchasesTest, AnOwnedBundleDeliveredAgainSwitchesAdsOffAgainButPaysNoCoins) {
  shapes["pack2"].consumePurchase = false;
  Build();
  Connect();
  int32_t start = Balance();
  Buy("pack2");
  EXPECT_EQ(Balance(), start + 300000);
  EXPECT_EQ(store.GetInt("IAPItemOwned_pack2"), 1);
  // The store delivers the open purchase again at the next start.
  RestartAndBuild();
  // Cleared after the restart but before the store connects, so the single "InApp RemoveAds!" line
  // counted below comes from the second delivery and not from the purchase.
  log.Clear();
  Connect();
  EXPECT_EQ(Balance(), start + 300000);
  EXPECT_EQ(LogCount("InApp RemoveAds!"), 1);
  EXPECT_TRUE(MediationAdsProvider::Instance->adsDisabled);
  EXPECT_THAT(Events(), IsEmpty());  // reported in the first run already
}

TEST_F(PurchasesTest, BuyingVipHidesVipAndNoAdsAndTheNoAdsOfferStaysHiddenAtTheNextStart) {
  struct Case {
    ButtonShape noads;
    // Whether the saved key alone hides the offer while the scene is being built. Of these rows
    // only a button that is not consumed, not startInit and not a subscription does so.
    bool hiddenAtCreation;
  } cases[] = {
      {{.consumePurchase = false}, true},
      {{.consumePurchase = true}, false},
      {{.consumePurchase = false, .startInit = true}, false},
      {{.consumePurchase = false, .isSubscription = true}, false},
  };
  for (const Case& c : cases) {
    shapes["noads"] = c.noads;
    store.DeleteAll();
    account->Clear();
    RestartAndBuild();
    Connect();
    Buy("vip");
    EXPECT_FALSE(Shown("vip"));
    EXPECT_FALSE(Shown("noads"));
    EXPECT_TRUE(Shown("money50000"));
    // Buying vip marks noads as owned too, although noads itself was never bought. The next start
    // depends on this key.
    EXPECT_EQ(store.GetInt("IAPItemOwned_noads"), 1);
    account->Clear();  // the store says nothing at the next start: only the key can hide it
    RestartAndBuild();
    // Checked without stepping a frame after the build, so the store has had no chance to connect
    // and influence the result.
    EXPECT_EQ(Shown("noads"), !c.hiddenAtCreation);
  }
}

TEST_F(PurchasesTest, ANoAdsOnlyButtonSwitchesAdsOffForANoAdsProductWithAReceipt) {
  // With startInit set, a button no longer pays its product's rewards. It only switches ads off,
  // and only for a no-ads product that carries a receipt; the three calls below try one condition
  // at a time.
  shapes["noads"].startInit = true;
  shapes["money50000"].startInit = true;
  Build();
  Connect();
  std::vector<std::string> purchased;
  // Only the address matters: it identifies the subscriber to the delegate.
  static const char key = 0;
  IAPButtonUI::OnIAPPurchased.Subscribe(
      Delegate<void(std::string)>::Bind(&key, [&](std::string id) { purchased.push_back(id); }));
  Ui("noads").PurchaseComplete(Delivered("noads", /*receipt=*/false));
  EXPECT_EQ(LogCount("InApp RemoveAds!"), 0);
  Ui("money50000").PurchaseComplete(Delivered("money50000", true));
  EXPECT_EQ(LogCount("InApp RemoveAds!"), 0);
  EXPECT_EQ(LogCount("Money Added +50000"), 0);  // its rewards are not read
  Ui("noads").PurchaseComplete(Delivered("noads", true));
  EXPECT_EQ(LogCount("InApp RemoveAds!"), 1);
  // The event is raised on each call, even the one without a receipt, although ads were switched
  // off only on the last.
  EXPECT_THAT(purchased, ElementsAre("noads", "money50000", "noads"));
}

TEST_F(PurchasesTest, AButtonWithoutAProductIdLogsAnErrorAndStaysClickable) {
  products = {};
  extraButtons = 1;
  Build();
  Frames(1);
  // Exactly one error, from the spare button. The restore button has no product either but is not
  // reported.
  EXPECT_THAT(log.Texts(LogLevel::Error), ElementsAre("IAPButton productId is empty"));
  EXPECT_THAT(ButtonObject("").GetComponent<minihub::Button>()->clickList, testing::SizeIs(1));
}

TEST_F(PurchasesTest, EnableButtonDestroysTheButtonAtTheEndOfTheFrame) {
  Build();
  Frames(1);
  // A Ref turns false once its object is gone, so it can be asked after the destruction. Right
  // after EnableButton it is still true, because the object lives until the frame ends.
  Ref<SceneObject> object = ButtonObject("vip");
  Ui("vip").EnableButton();
  EXPECT_TRUE(object);
  Frames(1);
  EXPECT_FALSE(object);
}

TEST_F(PurchasesTest, AFailedPurchasePaysAndRecordsNothing) {
  Build();
  Connect();
  int32_t start = Balance();
  // Queued before the tap, as it decides how the next purchase ends.
  shop->QueueOutcome(PurchaseOutcome::Fail(PurchaseFailureReason::UserCancelled));
  Buy("money50000");
  EXPECT_EQ(Balance(), start);
  EXPECT_THAT(Events(), IsEmpty());
  // The key that marks the product as reported must stay unwritten, or a later successful purchase
  // would go unreported.
  EXPECT_FALSE(engine().prefs().HasKey("AnalyticsEvent_IAP_money50000"));
}

TEST_F(PurchasesTest, ARestoreOpensItsWindowAndHidesItsButtonForGood) {
  Build();
  Connect();
  Buy("noads");
  Tap(ButtonObject(""));  // the restore button has no product
  Frames(2);
  EXPECT_THAT(log.Texts(), Contains("Transactions restored: True"));
  EXPECT_THAT(log.Texts(), Contains("Show Restore Success Dialog!"));
  EXPECT_TRUE(engine().scenes().current().Find("Canvas/RestoreWindow")->activeSelf());
  EXPECT_FALSE(ButtonObject("").activeSelf());
  // This key is what keeps the restore button hidden after the restart below.
  EXPECT_EQ(store.GetInt("PurchasesRestored"), 1);
  RestartAndBuild();
  Frames(1);
  EXPECT_FALSE(ButtonObject("").activeSelf());
}

TEST_F(PurchasesTest, ARestoreSaysWhetherAnythingCameBack) {
  struct Case {
    std::vector<std::string> bought;
    std::string message;
  };
  // A consumable is used up: the store has nothing of it to give back.
  for (const Case& c :
       {Case{{"noads"}, "Your purchases were restored"}, Case{{}, "Nothing to restore"},
        Case{{"money50000"}, "Nothing to restore"}}) {
    store.DeleteAll();
    account->Clear();
    RestartAndBuild();
    Connect();
    for (const std::string& id : c.bought) Buy(id);
    Frames(2);
    Tap(ButtonObject(""));
    Frames(2);
    const SceneObject* window = engine().scenes().current().Find("Canvas/RestoreWindow");
    EXPECT_TRUE(window->activeSelf());
    EXPECT_EQ(window->Find("Message")->GetComponent<Label>()->text, c.message)
        << testing::PrintToString(c.bought);
  }
}

TEST_F(PurchasesTest, AFailedRestoreLetsThePlayerTryAgain) {
  Build();
  Frames(1);
  shop->SetRestoreSucceeds(false);
  Tap(ButtonObject(""));
  // The button takes no taps while the restore is running, so a second one cannot be started. The
  // failure has to turn it on again, as checked further down.
  EXPECT_FALSE(Ui("").button->colliderEnabled);
  Frames(2);
  EXPECT_THAT(log.Texts(), Contains("Transactions restored: False"));
  EXPECT_THAT(log.Texts(), Not(Contains("Show Restore Success Dialog!")));
  EXPECT_TRUE(Ui("").button->colliderEnabled);
  EXPECT_TRUE(ButtonObject("").activeSelf());
  EXPECT_FALSE(store.HasKey("PurchasesRestored"));
}

TEST_F(PurchasesTest, TheControllerLooksUpProductsButtonsAndIcons) {
  useSubscriptions = true;
  Build();
  InAppController& controller = *InAppController::Instance;
  ASSERT_NE(controller.GetIAPProductByName("vip"), nullptr);
  // The lookup is case-sensitive: "VIP" is the reward text, not the product id.
  EXPECT_EQ(controller.GetIAPProductByName("VIP"), nullptr);
  EXPECT_EQ(controller.GetIAPProductByName("test2"), nullptr);
  EXPECT_EQ(controller.GetButtonByID("test1"), &Ui("test1"));
  EXPECT_EQ(controller.GetButtonByID("vip"), nullptr);  // only subscription buttons
  // A type with no icon of its own gets the coin icon.
  EXPECT_EQ(controller.GetCurrencyIcon(InAppType::NoAds), coins);
  EXPECT_EQ(controller.GetCurrencyIcon(InAppType::Crystals), crystals);
}

TEST_F(PurchasesTest, WithoutSubscriptionsTheStoresReportOnlyRefreshesTheButtons) {
  Build();
  Connect();
  EXPECT_EQ(InAppController::Instance->m_AppleExtensions, nullptr);
  EXPECT_THAT(log.Texts(), Not(Contains("Available items:")));
  EXPECT_THAT(log.Texts(), Contains("InAppController InitPurchasedItems!"));
  EXPECT_EQ(Price("money50000"), "$0.99");
}

TEST_F(PurchasesTest, SubscriptionInspectionExplainsEachProductAndFillsTheSubscriptionButton) {
  useSubscriptions = true;
  // Index 5 is test1. Its period P7D is seven days, which the inspection prints as 7.00:00:00, and
  // it runs for two cycles.
  catalog.products[5].introductoryPrice = "$0.49";
  catalog.products[5].introductoryPeriod = "P7D";
  catalog.products[5].introductoryCycles = 2;
  Build();
  Connect();
  EXPECT_THAT(log.Texts(), Contains("the product should have a valid receipt"));
  EXPECT_FALSE(Ui("test1").subInfo);
  EXPECT_EQ(Ui("test1").rewardLabel->text, "50,000");  // bound to the leading product

  // A store that knows a subscription purchase and a coin purchase, at its next report.
  Buy("money50000");
  shop->InitiatePurchase("test1");
  Frames(2);
  log.Clear();
  // Runs the inspection again by hand, now that the store's products carry receipts. The coin pack
  // took the first transaction number, so the subscription's line shows TX000002.
  InAppController::Instance->InitPurchasedItems(shop, shop, &shop->catalog());
  std::vector<std::string> lines = log.Texts();
  EXPECT_THAT(lines, Contains("the product is not a subscription product"));
  EXPECT_THAT(lines, Contains(HasSubstr("test1 - Subscription - test1 title - test1 description"
                                        " - USD - 0.00 - $4.99 - TX000002 - {")));
  ASSERT_TRUE(Ui("test1").subInfo);
  EXPECT_EQ(Ui("test1").subInfo->introductoryPrice, "$0.49");
  auto first = std::find(lines.begin(), lines.end(), "product id is: test1");
  // Checked before the range below is formed from it. Comparing 13 consecutive lines tests their
  // order as well as their text; the next billing date, 14 February, is 30 days after the purchase
  // on 15 January, matching the remaining 30.00:00:00.
  ASSERT_NE(first, lines.end());
  EXPECT_THAT(
      std::vector<std::string>(first, first + 13),
      ElementsAre("product id is: test1", "purchase date is: 2024-01-15T10:00:00Z",
                  "subscription next billing date is: 2024-02-14T10:00:00Z", "is subscribed? True",
                  "is expired? False", "is cancelled? False",
                  "product is in free trial peroid? False", "product is auto renewing? True",
                  "subscription remaining valid time until next billing date is: "
                  "30.00:00:00",
                  "is this product in introductory price period? True",
                  "the product introductory localized price is: $0.49",
                  "the product introductory price period is: 7.00:00:00",
                  "the number of product introductory price period cycles is: 2"));
}

TEST_F(PurchasesTest, ALegacyReceiptCannotServeSubscriptionQueries) {
  useSubscriptions = true;
  Build();
  Connect();
  log.Clear();
  std::vector<Product> known = shop->products();
  known[5].receipt = "opaque-receipt";
  // Serves a fixed product list so that a receipt of the test's choosing reaches the inspection.
  // Buying and confirming do nothing, since the test needs neither.
  struct FixedController : StoreController {
    std::vector<Product> list;
    const std::vector<Product>& products() const override { return list; }
    void InitiatePurchase(const std::string&) override {}
    void ConfirmPendingPurchase(const Product&) override {}
  } controller;
  controller.list = known;
  InAppController::Instance->InitPurchasedItems(&controller, shop, &shop->catalog());
  EXPECT_THAT(log.Texts(),
              Contains("This product is not available for SubscriptionManager class, only "
                       "products that are purchase by 1.19+ SDK can use this class."));
  EXPECT_FALSE(Ui("test1").subInfo);
}

TEST_F(PurchasesTest, ADeferredPurchaseIsLoggedWhenSubscriptionsAreInspected) {
  useSubscriptions = true;
  Build();
  Connect();
  // The store holds the next purchase back until CompletePending. Until then the button must stay
  // visible, since nothing has been paid.
  shop->QueueOutcome(PurchaseOutcome::Deferred());
  Buy("vip");
  EXPECT_THAT(log.Texts(), Contains("Purchase deferred: vip"));
  EXPECT_TRUE(Shown("vip"));
  shop->CompletePending();
  Frames(1);
  EXPECT_FALSE(Shown("vip"));
}

TEST_F(PurchasesTest, TheSimplerBinderBindsByPositionAndNamesEachButton) {
  Build();
  Frames(1);
  InAppUIController* binder = nullptr;
  SceneObject& object = engine().scenes().current().CreateObject("Binder");
  binder = &object.AddComponent<InAppUIController>([&](InAppUIController& b) {
    // Deliberately the reverse of the order of `products`. Position decides, so the diamond50
    // button receives the coin pack and shows "50,000" with the coin icon.
    b.uiItems = {Ui("diamond50"), Ui("money50000")};
    b.crystalsIcon = crystals;
    b.coinsIcon = coins;
  });
  EXPECT_EQ(InAppUIController::Instance.get(), binder);
  log.Clear();
  // The third product has no button at its position and is passed over. The names logged below are
  // built from the button, not from the product bound to it.
  binder->UpdateUIItems({products[0], products[1], products[2]});  // one more than buttons
  EXPECT_THAT(log.Texts(),
              ElementsAre("diamond50_diamond50 (IAPButtonUI)", "diamond50_diamond50",
                          "money50000_money50000 (IAPButtonUI)", "money50000_money50000"));
  EXPECT_EQ(Ui("diamond50").rewardLabel->text, "50,000");
  EXPECT_EQ(Ui("diamond50").currencyIcon->sprite, coins);
  EXPECT_EQ(Ui("money50000").currencyIcon->sprite, crystals);
  EXPECT_EQ(binder->GetUIItemByName("money50000"), &Ui("money50000"));
  EXPECT_EQ(binder->GetUIItemByName("vip"), nullptr);
}

TEST_F(PurchasesTest, ClaimMoneyAddsAWholeNumberAndThrowsBeforeItsLineForAnythingElse) {
  Build();
  Frames(1);
  struct Case {
    const char* text;
    // Empty means that the text must be refused with an exception, leaving balance and log
    // untouched.
    std::optional<int32_t> added;
  } cases[] = {
      {"500", 500}, {" 500 ", 500},     {"+500", 500}, {"-20", -20}, {"12.5", {}},
      {"5OO", {}},  {"2147483648", {}}, {"", {}},      {"+-5", {}},  {"++5", {}},
  };
  for (const Case& c : cases) {
    int32_t before = Balance();
    log.Clear();
    if (c.added) {
      InAppRewardController::ClaimMoney(c.text);
      EXPECT_EQ(Balance(), before + *c.added) << c.text;
      // The line repeats the text as given, not the parsed number: "-20" lowers the balance by 20
      // and logs "Money Added +-20".
      EXPECT_THAT(log.Texts(), ElementsAre("Money Added +" + std::string(c.text)));
    } else {
      EXPECT_THROW(InAppRewardController::ClaimMoney(c.text), InvalidRewardAmount) << c.text;
      EXPECT_EQ(Balance(), before) << c.text;
      EXPECT_THAT(log.Texts(), IsEmpty()) << c.text;
    }
  }
}

TEST_F(PurchasesTest, ClaimsWithoutAnEconomyOnlyLogAndNoAdsWaitsForTheProvider) {
  // The ad network takes half a second to start, so after the single frame below the provider is
  // not ready when RemoveAds is called. The request has to be remembered until it is.
  SimulatedAdNetwork::Install(engine()).SetInitDelay(0.5);
  BuildScene([](Scene& s) {
    SceneObject& ads = s.CreateObject("Ads");
    auto& facade = ads.AddComponent<AdsManager>();
    ads.AddComponent<MediationAdsProvider>([&](MediationAdsProvider& p) {
      p.mediationSdkKey = "k";
      p.adsManager = facade;
    });
  });
  Frames(1);
  InAppRewardController::ClaimMoney("not a number");  // nothing to add to: nothing parsed
  InAppRewardController::RemoveAds();
  EXPECT_THAT(log.Texts(), Contains("Money Added +not a number"));
  EXPECT_THAT(log.Texts(), Contains("InApp RemoveAds!"));
  EXPECT_FALSE(MediationAdsProvider::Instance->adsDisabled);
  Seconds(1);  // the provider registers with the facade and finds ads switched off
  EXPECT_TRUE(MediationAdsProvider::Instance->adsDisabled);
}

TEST_F(PurchasesTest, TheProductTableIsADataAssetWhoseErrorsNameFileAndField) {
  auto table = engine().assets().LoadData<IAPProductTable>("data/iap_products.json");
  ASSERT_TRUE(table);
  // Adding or removing a product in the data file means changing this number too.
  ASSERT_EQ(table->iapProducts.size(), 10u);
  for (const IAPProduct& product : table->iapProducts)
    EXPECT_FALSE(product.rewards.empty()) << InAppIdName(product.id);

  TempDir temp("products");
  const std::filesystem::path& dir = temp.Path();
  std::filesystem::create_directories(dir / "data");
  // "Gold" is not a reward type, so loading has to fail at that one value.
  std::ofstream(dir / "data/bad.json")
      << R"({"iapProducts": [{"id": "vip", "rewards": [{"type": "Gold", "reward": "1"}]}]})";
  AssetDatabase assets(dir);
  EXPECT_FALSE(assets.LoadData<IAPProductTable>("data/bad.json"));
  ASSERT_FALSE(log.Texts(LogLevel::Error).empty());
  EXPECT_THAT(log.Texts(LogLevel::Error).back(),
              HasSubstr("data/bad.json:1:53: iapProducts[0].rewards[0].type"));
}

// ---- Kills while buying ----

// One app process on the store file in `dir` and the store account beside it: the economy, and
// the store screen with one coin pack's button.
struct BuyerApp {
  // Starts the app fully before returning. The store is installed before the scene loads, and the
  // three frames at the end let purchases left open by a killed process be paid, so a caller can
  // read the results at once.
  explicit BuyerApp(const std::filesystem::path& dir)
      : prefs(dir / "store.db"),
        clock(FromDateTime({2024, 1, 15, 10, 0, 0, 0}),
              std::make_shared<FixedOffsetZone>(std::chrono::minutes(0))) {
    EngineOptions options;
    options.store = &prefs;
    options.clock = &clock;
    options.seed = 7;
    if (const char* content = std::getenv("MINIHUB_CONTENT")) options.contentDir = content;
    engine = std::make_unique<Engine>(std::move(options));
    // The account lives in a file beside the preferences, so both survive the kill of the process
    // that wrote them.
    store = &SimulatedStore::Install(
        *engine, StoreAccount::AtFile(StoreAccount::FileBeside(dir / "store.db")), Catalog());
    engine->scenes().Register("shop", [this](Scene& s) {
      s.CreateObject("Economy").AddComponent<RewardedVideoController>(
          [](RewardedVideoController& rvc) { rvc.noLockItems = true; });
      auto& controller = s.CreateObject("Store").AddComponent<InAppController>();
      // The soak test multiplies its count of paid packs by 50000, so the two amounts have to
      // change together.
      controller.iapProducts = {MakeProduct(InAppId::money50000, {{InAppType::Coins, "50000"}})};
      SceneObject& object = s.CreateObject("money50000");
      object.AddComponent<Button>();
      button =
          &object.AddComponent<IAPButtonUI>([](IAPButtonUI& b) { b.productId = "money50000"; });
      controller.uiItems.push_back(*button);
    });
    engine->scenes().LoadScene("shop");
    engine->StepFrames(3);  // the store connects and delivers what is still open
  }

  // Declared before the engine, which holds pointers to both the preferences and the clock.
  // Members are destroyed in reverse order, so the engine goes first while they still exist.
  SqliteStore prefs;
  ManualClock clock;
  std::unique_ptr<Engine> engine;
  SimulatedStore* store = nullptr;
  // Null until LoadScene has run the scene builder, which sets it.
  IAPButtonUI* button = nullptr;
};

// The child buys coin packs one after another until it is killed.
[[noreturn]] void BuyUntilKilled(const std::filesystem::path& dir) {
  BuyerApp app(dir);
  for (;;) {
    // Starts the purchase directly, without a tap. The two frames let the store deliver it before
    // the next one begins.
    app.button->PurchaseProduct();
    app.engine->StepFrames(2);
  }
}

// A child buys coin packs and is killed at a random moment, again and again. After every kill the
// next start pays what the store charged and left open; then every transaction the store issued
// is paid exactly once (but one that a kill cut off before the store charged it), and the coins
// are the packs paid times their amount.
TEST(PurchasesKillSoakTest, EveryChargedPackIsPaidExactlyOnce) {
  // A new seed each run, put in the trace so that a failure names it. It repeats the delays but
  // not the exact instant at which the child is hit.
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  TempDir temp("soak");
  const std::filesystem::path dir = temp.Path();
  int32_t start = 0;
  {
    // Creates the files and reads the starting coins. The inner scope closes the app before the
    // first fork, because an open SQLite connection must not be carried into a child process.
    BuyerApp app(dir);
    start = app.prefs.GetInt("shopcurrency");
  }
  int paidBefore = 0;
  // Ids that earlier kills cut off before the charge. They stay unpaid for good, so each round has
  // to accept them again.
  std::set<int> unpaidBefore;
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) BuyUntilKilled(dir);
    // Between 2 and 40 milliseconds, to reach the child while it starts up as well as in the
    // middle of its purchases.
    std::this_thread::sleep_for(
        std::chrono::microseconds(std::uniform_int_distribution<int>(2000, 40000)(random)));
    kill(child, SIGKILL);
    int status = 0;
    // Waits until the child is really gone, so that this process does not open the files while the
    // child may still be writing them.
    waitpid(child, &status, 0);
    // A child that exited on its own, after an exception for example, would leave the round
    // without a kill to test.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the buyer ended by itself";

    // The next start after the kill, in this process: its constructor already pays what was left
    // open. It is destroyed at the end of the round, before the next fork.
    BuyerApp app(dir);
    EXPECT_TRUE(app.store->account().open().empty());
    // A kill that comes before the first purchase leaves no account file: nothing was issued.
    const std::filesystem::path accountPath = StoreAccount::FileBeside(dir / "store.db");
    nlohmann::json account = nlohmann::json::object();
    if (std::filesystem::exists(accountPath)) {
      std::ifstream accountFile(accountPath);
      // Parsing is told not to throw. A damaged file gives a discarded value, which is not an
      // object and so fails the assertion below.
      account = nlohmann::json::parse(accountFile, nullptr, false);
    }
    ASSERT_TRUE(account.is_object());
    // The file holds the number to be issued next: 8 means that TX000001 to TX000007 were issued.
    // Without a file the default of 1 gives 0.
    const int issued = account.value("nextTransaction", 1) - 1;
    int paid = 0;
    // Counts the paid marks by prefix, independently of the ids looked up below. The two counts
    // must agree, so a mark for an id that was never issued would be noticed.
    for (const auto& entry : app.prefs.Keys()) paid += entry.key.starts_with("IAPTransactionPaid_");
    std::set<int> unpaid;
    for (int id = 1; id <= issued; id++)
      if (!app.prefs.HasKey("IAPTransactionPaid_TX" + PadInt(id, 6))) unpaid.insert(id);
    // Only the id this kill cut off between its issue and the charge may stay unpaid.
    for (int id : unpaid)
      EXPECT_TRUE(unpaidBefore.count(id) || id == issued) << "TX" << id << " of " << issued;
    EXPECT_EQ(paid, issued - static_cast<int>(unpaid.size()));
    // The actual check for double or missing payment: with 7 issued and 1 unpaid, 6 packs are paid
    // and the coins must be start + 300000.
    EXPECT_EQ(app.prefs.GetInt("shopcurrency"), start + 50000 * paid);
    EXPECT_GE(paid, paidBefore);
    paidBefore = paid;
    unpaidBefore = unpaid;
  }
  // If every kill had come before the first payment, the checks above would have passed without
  // testing anything.
  EXPECT_GT(paidBefore, 0);
  std::printf("%d packs bought in 20 kills\n", paidBefore);
}

}  // namespace
}  // namespace minihub
