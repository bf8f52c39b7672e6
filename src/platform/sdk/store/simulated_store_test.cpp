/*
 * Exercises the simulated store end to end, together with the receipt and period readers and the
 * account file behind it. In the engine tests a purchase, restore or payment is only requested at
 * the call; its outcome shows once frames have run, so these tests alternate store calls with
 * Frames and then compare the reports their buttons collected. The account belongs to the fixture,
 * not the engine, which lets it carry purchases across a restart. The remaining tests need no
 * engine: they feed text to the parsers, or write, reopen and damage an account file in a
 * temporary directory.
 */
#include "platform/sdk/store/simulated_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/sdk/store/product_button.h"
#include "platform/sdk/store/subscription_info.h"
#include "platform/testing/engine_fixture.h"
#include "platform/testing/temp_dir.h"

namespace minihub {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// Covers the cases the tests tell apart: one product of each type, plus one that is listed but not
// for sale. Only club has a store id that differs from its product id, so a mix-up of the two
// shows there.
ProductCatalog TestCatalog() {
  ProductCatalog catalog;
  auto add = [&](std::string id, ProductType type, std::string price) {
    CatalogProduct p;
    p.id = std::move(id);
    p.type = type;
    p.priceText = std::move(price);
    p.price = 0.99;
    p.title = p.id + " title";
    catalog.products.push_back(p);
  };
  add("coins", ProductType::Consumable, "$0.99");
  add("noads", ProductType::NonConsumable, "$2.99");
  add("club", ProductType::Subscription, "$4.99");
  // back() is the product added last, so these lines have to stay directly after the add for club,
  // as the availability line does after the one for retired.
  catalog.products.back().storeSpecificId = "club.monthly";
  catalog.products.back().introductoryPrice = "$0.99";
  catalog.products.back().introductoryPeriod = "P7D";
  catalog.products.back().introductoryCycles = 1;
  add("retired", ProductType::Consumable, "$1.99");
  catalog.products.back().available = false;
  return catalog;
}

// A store over an account that outlives restarts, with a button per product that writes down
// every report it gets ("complete coins TX000001", "failed coins UserCancelled"), and whether a
// report came outside a frame.
class SimulatedStoreTest : public EngineTest {
 protected:
  // Runs no frame, so a test body begins with the store installed but not yet connected; most
  // tests call Frames(1) first for that reason.
  SimulatedStoreTest() { Start(); }

  void Start() {
    // Passing the catalog keeps the tests independent of the content's data asset, and passing the
    // same account each time is what makes a second Start see earlier purchases.
    store = &SimulatedStore::Install(engine(), account, TestCatalog());
    BuildScene([this](Scene& scene) {
      // The product retired gets no button, so a report about it, or about an unknown id, leaves
      // nothing in reports.
      for (const char* id : {"coins", "noads", "club"}) {
        auto& button = scene.CreateObject(id).AddComponent<ProductButton>(
            [&](ProductButton& b) { b.productId = id; });
        store->AddButton(button);
        button.onPurchaseComplete.Subscribe(
            Delegate<void(const Product&)>::Bind(button, &kKey, [this](const Product& p) {
              Note("complete " + p.definition.id + " " + p.transactionID);
              receipts.push_back(p.receipt.value_or("(none)"));
            }));
        button.onPurchaseFailed.Subscribe(
            Delegate<void(const Product&, PurchaseFailureReason)>::Bind(
                button, &kKey, [this](const Product& p, PurchaseFailureReason reason) {
                  Note("failed " + p.definition.id + " " + EnumName(reason));
                }));
        buttons[id] = &button;
      }
    });
  }
  // Start builds new buttons and overwrites store and buttons, so settings made on a button before
  // the restart, such as consumePurchase, are back at their defaults. The account, reports and
  // receipts carry over.
  void RestartStore() {
    Restart();
    Start();
  }
  void Note(std::string report) {
    reports.push_back(std::move(report));
    // Counted here rather than checked, so that a test can assert once at its end that no report
    // arrived outside a frame.
    if (!engine().inFrame()) outsideFrame++;
  }
  // Empties the list as it returns it, so each expectation sees only what arrived since the
  // previous Take. The receipts list is not emptied.
  std::vector<std::string> Take() { return std::exchange(reports, {}); }

  // Only the address is used, as the key handed to Delegate::Bind; the value is never read.
  static inline const char kKey = 0;
  // Has to be a member initializer: these run before the constructor's body, and Start, called
  // there, already needs the account.
  std::shared_ptr<StoreAccount> account = StoreAccount::InMemory();
  SimulatedStore* store = nullptr;
  std::map<std::string, ProductButton*> buttons;
  std::vector<std::string> reports;
  std::vector<std::string> receipts;
  int outsideFrame = 0;
};

TEST_F(SimulatedStoreTest, ConnectsInALaterFrameWithPricedProducts) {
  // The expectations inside the handler would be skipped silently if the event never fired; the
  // count proves that it ran, and that it ran once over three frames.
  int initialised = 0;
  store->OnInitialized.Subscribe(
      Delegate<void(StoreController*, ExtensionProvider*, const ProductCatalog*)>::Bind(
          &kKey, [&](StoreController* controller, ExtensionProvider* extensions,
                     const ProductCatalog* catalog) {
            initialised++;
            EXPECT_EQ(controller->WithID("club")->definition.storeSpecificId, "club.monthly");
            EXPECT_EQ(controller->WithID("coins")->metadata.localizedPriceString, "$0.99");
            EXPECT_FALSE(controller->WithID("retired")->availableToPurchase);
            EXPECT_EQ(catalog->products.size(), 4u);
            // A failed ASSERT returns from the handler, not from the test; it is here to protect
            // the dereference that follows.
            ASSERT_NE(extensions->GetAppleExtensions(), nullptr);
            // The dictionary is keyed by the store's own id, not the product id, and products
            // without an introductory price have no entry in it.
            EXPECT_THAT(extensions->GetAppleExtensions()->GetIntroductoryPriceDictionary(),
                        ElementsAre(std::pair<const std::string, std::string>(
                            "club.monthly", R"({"cycles":1,"period":"P7D","price":"$0.99"})")));
          }));
  EXPECT_FALSE(store->initializationComplete());
  Frames(3);
  EXPECT_EQ(initialised, 1);
  EXPECT_TRUE(store->initializationComplete());
}

TEST_F(SimulatedStoreTest, EachOutcomeReachesTheProductsButtonsInALaterFrame) {
  Frames(1);
  store->InitiatePurchase("coins");
  // Checked before the next frame to show that InitiatePurchase reports nothing from within the
  // call, even when the purchase will succeed.
  EXPECT_THAT(Take(), IsEmpty());
  Frames(1);
  EXPECT_THAT(Take(), ElementsAre("complete coins TX000001"));

  store->QueueOutcome(PurchaseOutcome::Fail(PurchaseFailureReason::UserCancelled));
  store->InitiatePurchase("coins");
  store->InitiatePurchase("retired");
  store->InitiatePurchase("nothing");
  Frames(1);
  EXPECT_THAT(Take(), ElementsAre("failed coins UserCancelled"));  // no button for the others

  // Pending and deferred purchases wait for their payment; meanwhile the product is blocked.
  std::vector<std::string> deferred;
  store->RegisterPurchaseDeferredListener(
      [&](const Product& p) { deferred.push_back(p.definition.id); });
  // Outcomes are taken in the order of the purchases: the first coins purchase becomes pending and
  // noads deferred. The second coins purchase finds the first still open and is refused, so
  // CompletePending pays two purchases, not three.
  store->QueueOutcome(PurchaseOutcome::Pending());
  store->QueueOutcome(PurchaseOutcome::Deferred());
  store->InitiatePurchase("coins");
  store->InitiatePurchase("noads");
  store->InitiatePurchase("coins");
  Frames(2);
  EXPECT_THAT(Take(), ElementsAre("failed coins AlreadyPending"));
  EXPECT_THAT(deferred, ElementsAre("noads"));
  EXPECT_EQ(store->CompletePending(), 2);
  Frames(1);
  // The ids run on from TX000001 without a gap: the cancelled purchase and the refused ones used
  // none up.
  EXPECT_THAT(Take(), ElementsAre("complete coins TX000002", "complete noads TX000003"));
  EXPECT_EQ(outsideFrame, 0);
  // Empty because the buttons confirm what they receive; a paid purchase stays open until then.
  EXPECT_THAT(store->account().open(), IsEmpty());
}

TEST_F(SimulatedStoreTest, RefusesPurchasesBeforeItIsConnectedAndOwnedProductsAgain) {
  // The same call gives three answers, depending on when it is made. Before the first frame the
  // store is unconnected and refuses; after it the purchase completes, with TX000001 since the
  // refusal drew no id; after that the account owns the product.
  store->InitiatePurchase("noads");
  Frames(1);
  store->InitiatePurchase("noads");
  Frames(1);
  store->InitiatePurchase("noads");
  Frames(1);
  EXPECT_THAT(Take(), ElementsAre("failed noads StoreUnavailable", "complete noads TX000001",
                                  "failed noads AlreadyOwned"));
}

TEST_F(SimulatedStoreTest, OwnedProductsAndUnconfirmedPurchasesComeAgainAtTheNextStart) {
  buttons["coins"]->consumePurchase = false;  // the app never confirms coins
  Frames(1);
  store->InitiatePurchase("coins");
  store->InitiatePurchase("noads");
  Frames(1);
  EXPECT_THAT(Take(), ElementsAre("complete coins TX000001", "complete noads TX000002"));
  // Only coins is still open. The purchase of noads was confirmed, and it comes again at the next
  // start because the account owns it.
  ASSERT_EQ(store->account().open().size(), 1u);

  RestartStore();
  EXPECT_EQ(store->WithID("noads")->transactionID, "TX000002");  // known before connecting
  Frames(2);
  EXPECT_THAT(Take(), ElementsAre("complete coins TX000001", "complete noads TX000002"));
  // Now confirmed (this run's button consumes), so it is not delivered a third time.
  RestartStore();
  Frames(2);
  EXPECT_THAT(Take(), ElementsAre("complete noads TX000002"));
}

TEST_F(SimulatedStoreTest, RestoreDeliversOwnedProductsThenReportsItsEnd) {
  Frames(1);
  store->InitiatePurchase("club");
  store->InitiatePurchase("coins");
  Frames(1);
  // Discards the purchase reports, so that the next Take holds only what the restore delivers.
  Take();
  std::vector<bool> ends;
  store->RestoreTransactions([&](bool success) { ends.push_back(success); });
  Frames(1);
  EXPECT_THAT(Take(), ElementsAre("complete club TX000001"));  // consumables are not restored
  EXPECT_THAT(ends, ElementsAre(true));

  // The setting stays until it is changed, unlike FailNextRestore. A failed restore still calls
  // its callback, with false, and delivers nothing although club is owned.
  store->SetRestoreSucceeds(false);
  store->RestoreTransactions([&](bool success) { ends.push_back(success); });
  Frames(1);
  EXPECT_THAT(Take(), IsEmpty());
  EXPECT_THAT(ends, ElementsAre(true, false));
}

TEST_F(SimulatedStoreTest, ReceiptsServeSubscriptionQueries) {
  Frames(1);
  store->InitiatePurchase("club");
  store->InitiatePurchase("coins");
  Frames(1);
  ASSERT_EQ(receipts.size(), 2u);
  const Product& club = *store->WithID("club");
  // The introductory offer is looked up by the store's id, club.monthly, while the resulting info
  // carries the product id, club. The query time equals the purchase time, so the full 30 days
  // remain and the 7-day introductory period is still running.
  SubscriptionInfo info = SubscriptionInfo::From(
      club, store->GetIntroductoryPriceDictionary()["club.monthly"], clock.NowUtc());
  EXPECT_EQ(info.productId, "club");
  EXPECT_EQ(FormatIso8601(info.purchaseDate), FormatIso8601(clock.NowUtc()));
  EXPECT_EQ(info.isSubscribed, SubscriptionAnswer::True);
  EXPECT_EQ(info.isExpired, SubscriptionAnswer::False);
  EXPECT_EQ(info.isAutoRenewing, SubscriptionAnswer::True);
  EXPECT_EQ(TimeSpanText(info.remainingTime), "30.00:00:00");
  EXPECT_EQ(info.isIntroductoryPricePeriod, SubscriptionAnswer::True);
  EXPECT_EQ(info.introductoryPrice, "$0.99");
  EXPECT_EQ(TimeSpanText(info.introductoryPricePeriod), "7.00:00:00");
  EXPECT_EQ(info.introductoryPricePeriodCycles, 1);

  // 31 days later both the 30-day term and the 7-day introductory period are over. The remaining
  // time stops at zero instead of going a day negative.
  SubscriptionInfo later =
      SubscriptionInfo::From(club, "", clock.NowUtc() + std::chrono::hours(24 * 31));
  EXPECT_EQ(later.isExpired, SubscriptionAnswer::True);
  EXPECT_EQ(TimeSpanText(later.remainingTime), "00:00:00");
  EXPECT_EQ(later.isIntroductoryPricePeriod, SubscriptionAnswer::False);

  // A consumable's receipt has no expiry: the store cannot say whether it is subscribed.
  EXPECT_EQ(SubscriptionInfo::From(*store->WithID("coins"), "", clock.NowUtc()).isSubscribed,
            SubscriptionAnswer::Unsupported);
}

// Both fields are required and the time must parse. Text that is not JSON at all gives false, not
// an exception, so the check can be put to any receipt before a query.
TEST(ReceiptCheck, NeedsAProductAndAPurchaseTime) {
  struct Case {
    const char* receipt;
    bool supported;
  } cases[] = {
      {R"({"ProductID":"club","PurchaseTime":"2024-01-15T08:00:00Z"})", true},
      {R"({"ProductID":"club"})", false},
      {R"({"PurchaseTime":"2024-01-15T08:00:00Z"})", false},
      {R"({"ProductID":"club","PurchaseTime":"yesterday"})", false},
      {"legacy-receipt-blob", false},
      {"", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ReceiptSupportsSubscriptionQueries(c.receipt), c.supported) << c.receipt;
  // A product without a purchase behind it is a caller's error and throws, whereas a receipt that
  // merely lacks an expiry is answered with Unsupported.
  Product none;
  EXPECT_THROW(SubscriptionInfo::From(none, "", WallTime{}), std::invalid_argument);
}

TEST(StorePeriod, ReadsDaysWeeksMonthsYearsOnly) {
  std::chrono::seconds period{0};
  EXPECT_TRUE(ParseStorePeriod("P2W", period));
  // Periods have fixed lengths: a week is 7 days, so P2W is 14, and a year is 365 days whatever
  // the calendar says.
  EXPECT_EQ(period.count(), 14 * 86400);
  EXPECT_TRUE(ParseStorePeriod("P1Y", period));
  EXPECT_EQ(period.count(), 365 * 86400);
  // Each entry breaks one rule: a missing number, unit or leading P, a sign, a fraction, a unit of
  // hours, or a count that is too large.
  for (const char* bad : {"", "P", "PD", "P-1D", "P1H", "7D", "P99999D", "P1.5D"})
    EXPECT_FALSE(ParseStorePeriod(bad, period)) << bad;
}

class StoreAccountFileTest : public ::testing::Test {
 protected:
  // The order of these members matters, since dir is built from temp and file from dir. Nothing
  // here creates dir, so saving the account has to.
  TempDir temp{"account"};
  std::filesystem::path dir = temp.Path() / "app";  // not there yet, as on a first start
  std::filesystem::path file = StoreAccount::FileBeside(dir / "store.db");
};

TEST_F(StoreAccountFileTest, KeepsOwnedAndOpenPurchasesBesideTheAppsStore) {
  EXPECT_EQ(file, dir / "store-account.json");
  {
    // The block ends this account before the file is opened again, so what the second one knows
    // can only have come from disk.
    auto account = StoreAccount::AtFile(file);
    std::string id = account->NewTransactionId();
    account->AddOwned("noads", {id, "receipt-1"});
    account->AddOpen({"coins", account->NewTransactionId(), "", StoreAccount::State::Paying});
  }
  auto again = StoreAccount::AtFile(file);
  ASSERT_TRUE(again->Owns("noads"));
  EXPECT_EQ(again->owned().at("noads").receipt, "receipt-1");
  ASSERT_NE(again->OpenFor("coins"), nullptr);
  EXPECT_EQ(again->OpenFor("coins")->state, StoreAccount::State::Paying);
  // The counter is saved with the purchases: two ids were issued above, so the third follows even
  // in a new object.
  EXPECT_EQ(again->NewTransactionId(), "TX000003");
  // A kill in the middle of a save leaves its temporary file: the next start removes it.
  std::ofstream(file.string() + ".tmp") << "{\"own";
  StoreAccount::AtFile(file);
  EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));
}

// A host whose files reach lasting storage late (the browser's page) keeps each saved text. The
// file as lasting storage last had it would repeat an id; the kept text, written back, does not.
TEST_F(StoreAccountFileTest, AHostGetsEverySavedTextToKeep) {
  std::vector<std::string> kept;
  StoreAccount::onSaved = [&](const std::filesystem::path& saved, const std::string& text) {
    EXPECT_EQ(saved, file);
    kept.push_back(text);
  };
  // onSaved is static and its function refers to this test's locals, so it must be cleared on
  // every way out, including an ASSERT that returns early.
  struct Unset {
    ~Unset() { StoreAccount::onSaved = nullptr; }
  } unset;
  auto read = [&] {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  auto account = StoreAccount::AtFile(file);
  EXPECT_EQ(account->NewTransactionId(), "TX000001");
  // The file as it stood after the first id, whose counter would issue TX000002 next.
  const std::string lasting = read();
  EXPECT_EQ(account->NewTransactionId(), "TX000002");
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept.back(), read());

  std::ofstream(file, std::ios::binary | std::ios::trunc) << lasting;
  EXPECT_EQ(StoreAccount::AtFile(file)->NewTransactionId(), "TX000002");  // repeated
  // Indexed rather than kept.back(), because the account opened just above saved as well and added
  // a third text. kept[1] is the state after TX000002, so the next id is TX000003.
  std::ofstream(file, std::ios::binary | std::ios::trunc) << kept[1];
  EXPECT_EQ(StoreAccount::AtFile(file)->NewTransactionId(), "TX000003");
}

// Each bad file is kept beside the earlier ones, the error says what is wrong in plain words,
// and the fresh account never repeats an id the lost one issued (the app keeps paid marks).
TEST_F(StoreAccountFileTest, AnUnreadableFileIsMovedAsideBesideEarlierOnesAndIdsNeverRepeat) {
  LogCapture log;
  // The rows depend on their order, since each file moved aside stays and the next takes a higher
  // number. In the first text the reader gets past n, which could begin null, and stops at the o,
  // byte 3. The second is valid JSON with a number where a text belongs, so the error names the
  // field instead.
  struct Case {
    const char* text;
    const char* aside;
    const char* reason;
  } cases[] = {
      {"{not json", ".corrupt", "it is not valid JSON (it breaks off or goes wrong near byte 3)"},
      {R"({"owned":{"noads":{"transactionId":7}}})", ".corrupt-2",
       "owned.noads.transactionId: expected a text"},
      {"", ".corrupt-3", "it is not valid JSON"},  // emptied: no trace of its ids is left
  };
  // Shared by all the cases: an insert whose second is false means that an id was issued twice, in
  // whichever round it first appeared.
  std::set<std::string> issued;
  for (const Case& c : cases) {
    {
      auto account = StoreAccount::AtFile(file);
      for (int i = 0; i < 2; i++) EXPECT_TRUE(issued.insert(account->NewTransactionId()).second);
    }
    std::ofstream(file, std::ios::trunc) << c.text;
    log.Clear();
    auto account = StoreAccount::AtFile(file);
    EXPECT_TRUE(account->owned().empty()) << c.text;
    EXPECT_FALSE(std::filesystem::exists(file));
    std::ifstream aside(file.string() + c.aside);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), c.text);
    // An ASSERT, because the next checks index the first entry; the log was cleared just before
    // the load, so errors of earlier cases do not count.
    ASSERT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    EXPECT_THAT(log.Texts(LogLevel::Error)[0],
                HasSubstr(file.string() + " cannot be read: " + c.reason));
    // The JSON library's own exception texts begin with this marker, so finding it would mean that
    // the raw message had been passed on.
    EXPECT_THAT(log.Texts(LogLevel::Error)[0], Not(HasSubstr("json.exception")));
    EXPECT_TRUE(issued.insert(account->NewTransactionId()).second) << c.text;
  }
}

}  // namespace
}  // namespace minihub
