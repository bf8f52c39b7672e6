/*
 * Pairs the rows of a product table with store buttons by position, in two components that share
 * the helper Bind. InAppController takes its table on creation, binds at scene start and listens
 * to the store's OnInitialized event between OnEnabled and OnDisabled. That event reaches
 * InitPurchasedItems, which with useSubscriptions first reads subscription receipts into the
 * buttons' subInfo and then binds again. InAppUIController pairs the same way without the event:
 * its UpdateUIItems has to be called with a table.
 */
#include "purchases/in_app_controller.h"

#include "platform/assets/asset_database.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/process_statics.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/singleton.h"
#include "platform/engine/text.h"
#include "platform/sdk/store/store_console.h"
#include "platform/sdk/store/subscription_info.h"
#include "platform/ui/clickable.h"
#include "purchases/iap_button_ui.h"

namespace minihub {

MINIHUB_REGISTER_COMPONENT(InAppController);
MINIHUB_REGISTER_COMPONENT(InAppUIController);
MINIHUB_CALLABLE(InAppController, GetIAPProductByName);
MINIHUB_CALLABLE(InAppController, GetButtonByID);
MINIHUB_CALLABLE(InAppController, GetCurrencyIcon);
MINIHUB_CALLABLE(InAppController, OnDeferred);
MINIHUB_PROCESS_STATICS(InAppController) {
  InAppController::Instance = {};
  InAppUIController::Instance = {};
}

namespace {

using Initialised = Delegate<void(StoreController*, ExtensionProvider*, const ProductCatalog*)>;

// Binds product i to button i. A product without rewards is still bound (else its purchase
// would stay open at the store for ever); only its amount and currency icon are not shown.
void Bind(IAPButtonUI& button, const IAPProduct& product, const SpriteRef& coins,
          const SpriteRef& crystals) {
  // Init comes first because UpdateUI is given an icon and no product. The pointer leads into the
  // caller's local copy of the table, which ends with UpdateUIItems, so it must not be kept; the
  // button's iapProduct field holds a product by value.
  button.Init(&product);
  if (product.rewards.empty()) {
    Log::Warning("IAP product " + InAppIdName(product.id) + " has no reward to show");
    return;
  }
  // The return above keeps front() off an empty list, where it is undefined. Crystals picks the
  // crystal icon and every other type the coin icon, so a product that begins with NoAds is given
  // the coin icon.
  button.UpdateUI(product.rewards.front().type == InAppType::Crystals ? crystals : coins);
}

}  // namespace

void InAppController::DescribeFields(FieldTable<InAppController>& t) {
  t.Field("dntDestroyOnLoad", &InAppController::dntDestroyOnLoad)
      .Field("logging", &InAppController::logging)
      .Field("useSubscriptions", &InAppController::useSubscriptions)
      .Field("coinsIcon", &InAppController::coinsIcon)
      .Field("crystalsIcon", &InAppController::crystalsIcon)
      .Field("productTable", &InAppController::productTable)
      .Field("iapProducts", &InAppController::iapProducts)
      .Field("uiItems", &InAppController::uiItems)
      .Field("uiItemsSubs", &InAppController::uiItemsSubs);
}

void InAppController::OnCreated() {
  // When PublishInstance returns false, the table is left as it is. Otherwise a productTable asset
  // replaces the whole iapProducts list and does not add to it.
  if (!PublishInstance(*this, Instance, dntDestroyOnLoad)) return;
  if (productTable) iapProducts = productTable->iapProducts;
}

void InAppController::OnEnabled() {
  StorePurchasing::Of(engine()).OnInitialized.Subscribe(
      Initialised::Of<&InAppController::InitPurchasedItems>(*this));
}

// The delegate is built again from the same method and object, so that it matches the one
// OnEnabled subscribed.
void InAppController::OnDisabled() {
  // Never starts a store connection (the engine may be shutting down).
  if (auto* store = engine().services().Get<StorePurchasing>())
    store->OnInitialized.Unsubscribe(Initialised::Of<&InAppController::InitPurchasedItems>(*this));
}

void InAppController::OnSceneStart() {
  UpdateUIItems(iapProducts);
}

// Scans from the front, so with duplicate ids the earliest row wins; "pack1" finds the row whose
// id is 7. The pointer leads into iapProducts and goes stale when that vector is reassigned or
// grows. An unknown name gives null.
const IAPProduct* InAppController::GetIAPProductByName(const std::string& productID) const {
  for (const IAPProduct& product : iapProducts)
    if (InAppIdName(product.id) == productID) return &product;
  return nullptr;
}

// Looks in uiItemsSubs and not in uiItems. A button must already carry the id in productId to be
// found.
IAPButtonUI* InAppController::GetButtonByID(const std::string& id) const {
  for (const Ref<IAPButtonUI>& button : uiItemsSubs)
    if (button && button->productId == id) return button.get();
  return nullptr;
}

const SpriteRef& InAppController::GetCurrencyIcon(InAppType type) const {
  return type == InAppType::Crystals ? crystalsIcon : coinsIcon;
}

void InAppController::UpdateUIItems(const std::vector<IAPProduct>& products) {
  if (logging) Log::Info("UpdateUIItems");
  // A copy: binding a button may run handlers that change the table.
  std::vector<IAPProduct> table = products;
  // The shorter list sets the end: 12 rows and 5 buttons bind rows 0 to 4. An empty ref is skipped
  // without shifting the rest, so button 2 still gets row 2 when button 1 is missing.
  for (size_t i = 0; i < uiItems.size() && i < table.size(); i++)
    if (uiItems[i]) Bind(*uiItems[i], table[i], coinsIcon, crystalsIcon);
  // Subscription buttons start at row 0 again and do not go on where uiItems ended.
  if (!useSubscriptions) return;
  for (size_t i = 0; i < uiItemsSubs.size() && i < table.size(); i++)
    if (uiItemsSubs[i]) Bind(*uiItemsSubs[i], table[i], coinsIcon, crystalsIcon);
}

void InAppController::InitPurchasedItems(StoreController* controller, ExtensionProvider* extensions,
                                         const ProductCatalog* /*catalog*/) {
  if (logging) Log::Info("InAppController InitPurchasedItems!");
  // With either pointer null the inspection is skipped and the buttons are still bound below.
  // Inspection comes before the binding, so subInfo is in place when the buttons are refreshed.
  if (useSubscriptions && controller != nullptr && extensions != nullptr)
    InspectSubscriptions(*controller, *extensions);
  UpdateUIItems(iapProducts);
}

void InAppController::InspectSubscriptions(StoreController& controller,
                                           ExtensionProvider& extensions) {
  if (logging) Log::Info("Use subscriptions!");
  m_AppleExtensions = extensions.GetAppleExtensions();
  std::map<std::string, std::string> introductory;
  if (m_AppleExtensions != nullptr) {
    // The listener can outlive this component, so it holds a Ref and tests it before the call; a
    // raw this could dangle.
    Ref<InAppController> self(this);
    m_AppleExtensions->RegisterPurchaseDeferredListener([self](const Product& product) {
      if (self) self->OnDeferred(product);
    });
    introductory = m_AppleExtensions->GetIntroductoryPriceDictionary();
  }
  if (logging) Log::Info("Available items:");
  WallTime now = engine().clock().NowUtc();
  for (const Product& product : controller.products()) {
    if (!product.availableToPurchase) continue;
    if (logging) {
      Log::Info(product.definition.id + " - " + EnumName(product.definition.type) + " - " +
                product.metadata.localizedTitle + " - " + product.metadata.localizedDescription +
                " - " + product.metadata.isoCurrencyCode + " - " +
                PriceNumberText(product.metadata.localizedPrice) + " - " +
                product.metadata.localizedPriceString + " - " + product.transactionID + " - " +
                product.receipt.value_or(""));
    }
    std::string message;
    // The order of these tests matters: the receipt is optional, and the third test dereferences
    // it after the first has made sure that there is one. A failed test leaves a message for the
    // log at the loop's end.
    if (!product.hasReceipt()) {
      message = "the product should have a valid receipt";
    } else if (product.definition.type != ProductType::Subscription) {
      message = "the product is not a subscription product";
    } else if (!ReceiptSupportsSubscriptionQueries(*product.receipt)) {
      message =
          "This product is not available for SubscriptionManager class, only products that are "
          "purchase by 1.19+ SDK can use this class.";
    } else {
      // Introductory prices are keyed by storeSpecificId, while the button lookup below uses
      // definition.id. Without an Apple extension the map is empty, and a product missing from it
      // passes an empty string.
      auto entry = introductory.find(product.definition.storeSpecificId);
      SubscriptionInfo info =
          SubscriptionInfo::From(product, entry == introductory.end() ? "" : entry->second, now);
      if (IAPButtonUI* button = GetButtonByID(product.definition.id)) button->subInfo = info;
      if (logging) {
        auto answer = [](SubscriptionAnswer a) { return std::string(SubscriptionAnswerText(a)); };
        Log::Info("product id is: " + info.productId);
        Log::Info("purchase date is: " + FormatIso8601(info.purchaseDate));
        Log::Info("subscription next billing date is: " + FormatIso8601(info.expireDate));
        Log::Info("is subscribed? " + answer(info.isSubscribed));
        Log::Info("is expired? " + answer(info.isExpired));
        Log::Info("is cancelled? " + answer(info.isCancelled));
        Log::Info("product is in free trial peroid? " + answer(info.isFreeTrial));
        Log::Info("product is auto renewing? " + answer(info.isAutoRenewing));
        Log::Info("subscription remaining valid time until next billing date is: " +
                  TimeSpanText(info.remainingTime));
        Log::Info("is this product in introductory price period? " +
                  answer(info.isIntroductoryPricePeriod));
        Log::Info("the product introductory localized price is: " + info.introductoryPrice);
        Log::Info("the product introductory price period is: " +
                  TimeSpanText(info.introductoryPricePeriod));
        Log::Info("the number of product introductory price period cycles is: " +
                  IntText(info.introductoryPricePeriodCycles));
      }
      continue;
    }
    if (logging) Log::Info(message);
  }
}

void InAppController::OnDeferred(const Product& product) {
  Log::Info("Purchase deferred: " + product.definition.id);
}

// The simpler binder.

void InAppUIController::DescribeFields(FieldTable<InAppUIController>& t) {
  t.Field("uiItems", &InAppUIController::uiItems)
      .Field("uiItemsSubs", &InAppUIController::uiItemsSubs)
      .Field("coinsIcon", &InAppUIController::coinsIcon)
      .Field("crystalsIcon", &InAppUIController::crystalsIcon)
      .Field("iapController", &InAppUIController::iapController);
}

// Unlike the controller's version, this one fills uiItemsSubs without asking a flag. The copy is
// needed for the same reason as there: a handler run by Bind may change the caller's vector.
void InAppUIController::UpdateUIItems(const std::vector<IAPProduct>& products) {
  std::vector<IAPProduct> table = products;
  for (size_t i = 0; i < table.size() && i < uiItems.size(); i++) {
    if (!uiItems[i]) continue;
    Log::Info(uiItems[i]->object().name() + " (IAPButtonUI)");
    Log::Info(uiItems[i]->object().name());
    Bind(*uiItems[i], table[i], coinsIcon, crystalsIcon);
  }
  for (size_t i = 0; i < uiItemsSubs.size() && i < table.size(); i++)
    if (uiItemsSubs[i]) Bind(*uiItemsSubs[i], table[i], coinsIcon, crystalsIcon);
}

const SpriteRef& InAppUIController::GetCurrencyIcon(InAppType type) const {
  return type == InAppType::Crystals ? crystalsIcon : coinsIcon;
}

// Searches uiItems and not uiItemsSubs, the reverse of GetButtonByID. The first match is returned,
// or null.
IAPButtonUI* InAppUIController::GetUIItemByName(const std::string& name) const {
  for (const Ref<IAPButtonUI>& button : uiItems)
    if (button && button->productId == name) return button.get();
  return nullptr;
}

}  // namespace minihub
